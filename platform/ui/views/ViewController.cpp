#include "views/ViewController.h"
#include "views/Screen.h"

namespace kit {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (m_view && m_view->m_controller == this)
        m_view->m_controller = nullptr;
}

const ViewPtr& ViewController::view()
{
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            ViewController::loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(const ViewPtr& view)
{
    if (m_view && m_view->m_controller == this)
        m_view->m_controller = nullptr;
    m_view = view;
    if (m_view)
        m_view->m_controller = this;
}

void ViewController::loadView()
{
    auto v = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(v);
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

void ViewController::willRotateToInterfaceOrientation(InterfaceOrientation, double) {}

void ViewController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) {}

void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) {}

Responder* ViewController::nextResponder() const
{
    return m_view ? m_view->superview() : nullptr;
}

} // namespace kit
