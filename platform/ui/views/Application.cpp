#include "views/Application.h"
#include "views/Window.h"

namespace kit {

Application& Application::sharedApplication()
{
    static Application application;
    return application;
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

} // namespace kit
