// A program on the core library alone. It links only when every helper that the core declares is
// defined in the core; the build is the check. Run with no arguments it does nothing (the calls
// would write the user's login info).
#include "core/AppUtil.h"

int main(int argc, char**)
{
    if (argc < 1000)
        return 0;
    AppUtil::storeUserLoginInfo();
    AppUtil::restoreUserLoginInfo();
    const QString text = AppUtil::replaceWeiboEmotionsToEmoji(AppUtil::quotedWeiboText({}));
    return int((text + AppUtil::devicePlatform() + AppUtil::stringWithNewUUID()).size());
}
