/*
 * Holds the process's one Application, built on first use, and forwards key-window queries to
 * Window.
 */
#include "Application.h"
#include "Window.h"

namespace kit {

Application& Application::sharedApplication()
{
    static Application application;
    return application;
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

} // namespace kit
