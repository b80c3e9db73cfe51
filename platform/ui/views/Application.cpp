/*
 * Gives out the one application object and passes web addresses to the installed handler, or to
 * the desktop's when none is set.
 */
#include "views/Application.h"
#include "views/Window.h"

#include "net/UrlRequest.h"

#include <QDesktopServices>

namespace kit {

Application& Application::sharedApplication()
{
    static Application application;
    return application;
}

Window* Application::keyWindow() const { return Window::keyWindow(); }

bool Application::openURL(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    // An installed handler replaces the desktop's altogether: when it returns false, nothing else
    // is tried.
    return m_openURL ? m_openURL(url) : QDesktopServices::openUrl(url);
}

bool Application::canOpenURL(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace kit
