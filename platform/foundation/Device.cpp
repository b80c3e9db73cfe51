#include "Device.h"

#include <sys/utsname.h>

namespace kit {

QString hardwareModel()
{
    utsname info{};
    if (uname(&info) != 0)
        return QString();
    return QString::fromUtf8(info.machine);
}

} // namespace kit
