#include "shell/RootViewController.h"

#include "core/AppVars.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "shell/MenuViewController.h"
#include "shell/StackScrollViewController.h"

namespace {
void moveBy(const kit::ViewPtr& view, double dy)
{
    QRectF frame = view->frame();
    frame.translate(0, dy);
    view->setFrame(frame);
}
} // namespace

RootViewController::RootViewController() = default;

RootViewController::~RootViewController()
{
    // Compose panel, side menu, container, in that order.
    m_mNewWeiboViewController.reset();
    m_menuViewController.reset();
    m_stackScrollViewController.reset();
}

void RootViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();

    m_rootView = std::make_shared<UIViewExt>(QRectF(0, 0, W, H));
    m_rootView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    m_rootView->setBackgroundColor(kit::Color::clearColor());

    m_leftMenuView = std::make_shared<kit::View>(QRectF(0, 0, kMenuWidth, H));
    m_leftMenuView->setAutoresizingMask(kit::AutoresizingFlexibleHeight);

    const QRectF menuArea = m_leftMenuView->frame();
    m_menuViewController = std::make_shared<MenuViewController>(QRectF(0, 0, menuArea.width(), menuArea.height()));
    m_menuViewController->view()->setBackgroundColor(kit::Color::clearColor());
    m_menuViewController->viewWillAppear(false);
    m_menuViewController->viewDidAppear(false);
    m_leftMenuView->addSubview(m_menuViewController->view());

    const QRectF rootFrame = m_rootView->frame();
    m_rightSlideView = std::make_shared<kit::View>(
        QRectF(menuArea.width(), 0, rootFrame.width() - menuArea.width(), rootFrame.height()));
    m_rightSlideView->setTag(kRightSlideViewTag);
    m_rightSlideView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);

    m_stackScrollViewController = std::make_shared<StackScrollViewController>();
    const kit::ViewPtr& container = m_stackScrollViewController->view();
    container->setFrame(QRectF(0, 0, m_rightSlideView->frame().width(), m_rightSlideView->frame().height()));
    container->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    m_stackScrollViewController->viewWillAppear(false);
    m_stackScrollViewController->viewDidAppear(false);
    AppVars::standardVars()->setStackScrollViewController(m_stackScrollViewController);
    m_rightSlideView->addSubview(container);

    m_rootView->addSubview(m_leftMenuView);
    m_rootView->addSubview(m_rightSlideView);

    auto shadow = std::make_shared<kit::ImageView>(QRectF(0, -25, W, 31));
    shadow->setTag(kComposeShadowTag);
    shadow->setAutoresizingMask(kit::AutoresizingFlexibleWidth);
    if (auto image = kit::Image::imageNamed("write_shadowTop.png"))
        shadow->setImage(image->stretchableImageWithLeftCapWidth(20, 0));
    shadow->setHidden(true);
    m_rootView->addSubview(shadow);

    m_mNewWeiboViewController = std::make_shared<NewWeiboViewController>();
    view()->addSubview(m_mNewWeiboViewController->view());

    if (auto pattern = kit::Image::imageNamed("screen_bg.png")) {
        m_rootView->setBackgroundColor(kit::Color::colorWithPatternImage(pattern));
        // What the slid-down root view uncovers beside and above the compose panel.
        view()->setBackgroundColor(kit::Color::colorWithPatternImage(pattern));
    }
    view()->addSubview(m_rootView);
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) { return true; }

void RootViewController::willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation orientation,
                                                                   double duration)
{
    m_menuViewController->willAnimateRotationToInterfaceOrientation(orientation, duration);
    m_stackScrollViewController->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void RootViewController::didRotateFromInterfaceOrientation(kit::InterfaceOrientation fromOrientation)
{
    m_menuViewController->didRotateFromInterfaceOrientation(fromOrientation);
    m_stackScrollViewController->didRotateFromInterfaceOrientation(fromOrientation);
}

bool RootViewController::performKeyCommand(kit::KeyCommand command)
{
    if (!m_isShowingNewWeiboPanel)
        return false;
    if (command == kit::KeyCommand::Cancel)
        m_mNewWeiboViewController->onButtonCloseTouched(nullptr);
    else
        m_mNewWeiboViewController->onButtonSendTouched(nullptr);
    return true;
}

void RootViewController::slideCompose(double dy, bool animated)
{
    if (animated) {
        kit::View::beginAnimations();
        kit::View::setAnimationDuration(kComposeSlideDuration);
        kit::View::setAnimationCurve(kit::AnimationCurve::EaseOut);
    }
    moveBy(m_rootView, dy);
    moveBy(m_mNewWeiboViewController->view(), -dy);
    if (animated)
        kit::View::commitAnimations();
}

void RootViewController::showNewWeiboPanel(bool show, int actionType, const QVariantMap& weibo,
                                           std::uint64_t replytoComment, kit::ViewController* invokeByController)
{
    if (show) {
        // Back to the hidden places at once first, so the slide starts afresh.
        if (m_isShowingNewWeiboPanel)
            slideCompose(-kComposeSlide, false);
        slideCompose(kComposeSlide, true);
        if (auto shadow = view()->viewWithTag(kComposeShadowTag))
            shadow->setHidden(false);

        m_mNewWeiboViewController->setActionType(actionType);
        m_mNewWeiboViewController->setWeiboInfo(weibo);
        m_mNewWeiboViewController->setToCommentId(replytoComment);
        m_mNewWeiboViewController->setInvoker(invokeByController);
        m_mNewWeiboViewController->updateView();
        m_isShowingNewWeiboPanel = true;
        return;
    }

    if (!m_isShowingNewWeiboPanel)
        return;
    slideCompose(-kComposeSlide, true);
    if (auto shadow = view()->viewWithTag(kComposeShadowTag))
        shadow->setHidden(true);
    m_isShowingNewWeiboPanel = false;
}
