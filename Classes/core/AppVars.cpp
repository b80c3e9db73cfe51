#include "core/AppVars.h"

AppVars* AppVars::standardVars()
{
    static AppVars* vars = new AppVars; // never released, like the process's state
    return vars;
}
