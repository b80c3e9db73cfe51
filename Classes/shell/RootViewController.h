#pragma once
// The root of the screen: the side menu on the left (292 points), the stacked-panel container on
// the right, and the compose panel waiting behind them until a screen asks for it.
#include "common/UIViewExt.h"
#include "compose/NewWeiboViewController.h"
#include "views/ViewController.h"

#include <QVariantMap>
#include <cstdint>
#include <memory>

class MenuViewController;
class StackScrollViewController;

class RootViewController : public kit::ViewController {
public:
    static constexpr double kMenuWidth = 292;
    static constexpr int kRightSlideViewTag = UIViewExt::kRightSlideViewTag;
    static constexpr int kComposeShadowTag = 2701;
    static constexpr double kComposeSlide = 200;
    static constexpr double kComposeSlideDuration = 0.3;

    RootViewController();
    ~RootViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(kit::InterfaceOrientation fromOrientation) override;
    // While the compose panel shows, Escape closes it and Ctrl+Return sends, as its buttons do.
    bool performKeyCommand(kit::KeyCommand command) override;

    const std::shared_ptr<MenuViewController>& menuViewController() const { return m_menuViewController; }
    const std::shared_ptr<StackScrollViewController>& stackScrollViewController() const
    {
        return m_stackScrollViewController;
    }
    const std::shared_ptr<NewWeiboViewController>& newWeiboViewController() const { return m_mNewWeiboViewController; }
    const std::shared_ptr<UIViewExt>& rootView() const { return m_rootView; }
    const kit::ViewPtr& leftMenuView() const { return m_leftMenuView; }
    const kit::ViewPtr& rightSlideView() const { return m_rightSlideView; }
    bool isShowingNewWeiboPanel() const { return m_isShowingNewWeiboPanel; }

    // The compose slide: shows (slides in from the top) or hides the compose panel.
    void showNewWeiboPanel(bool show, int actionType = NewWeiboActionNew, const QVariantMap& weibo = QVariantMap(),
                           std::uint64_t replytoComment = 0, kit::ViewController* invokeByController = nullptr);

private:
    // Moves the root view by `dy` and the compose panel the other way, animated or at once.
    void slideCompose(double dy, bool animated);

    std::shared_ptr<UIViewExt> m_rootView;
    kit::ViewPtr m_leftMenuView;
    kit::ViewPtr m_rightSlideView;
    std::shared_ptr<MenuViewController> m_menuViewController;
    std::shared_ptr<StackScrollViewController> m_stackScrollViewController;
    std::shared_ptr<NewWeiboViewController> m_mNewWeiboViewController;
    bool m_isShowingNewWeiboPanel = false;
};
