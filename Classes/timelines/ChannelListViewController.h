#pragma once
// The grid of the companion service's curated channels behind the menu's "频道" row: a picture
// and a title per channel, three to a row; a tap opens the channel's posts to the right of the
// grid. The grid scrolls when its rows are taller than the panel. The channel records carry
// their accounts' token pairs: they stay in this panel's memory and in the posts panel's engine.
// A list that failed to come shows the failure note and is asked again when the grid is pulled.
#include "MyNetEngine.h"
#include "common/LoadFailureNote.h"

#include "lists/ScrollView.h"

#include "views/ViewController.h"

#include <QVariantList>
#include <memory>
#include <vector>

namespace kit {
class Button;
class Control;
class ScrollView;
} // namespace kit

class ChannelListViewController : public kit::ViewController,
                                  public MyNetEngineDelegate,
                                  public kit::ScrollViewDelegate {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr int kFirstButtonTag = 20110930;
    static constexpr int kColumns = 3;
    static constexpr double kColumnStep = 150;
    static constexpr double kRowStep = 166;
    static constexpr double kLeft = 20;
    static constexpr double kTop = 58;
    static constexpr double kButtonWidth = 134;
    static constexpr double kButtonHeight = 153;

    ChannelListViewController();
    ~ChannelListViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // One button per channel record, with its picture and title; the earlier buttons go.
    void initChannelViews();
    void onChannelButtonTouched(kit::Control* sender);

    bool answers(MyNetEngineDelegate::Callback callback) const override;
    void onItemsReceived(const std::optional<QVariantList>& items) override;
    void onRequestFailed(const kit::NetError& error) override;
    // A drag of the grid asks again for a list that failed.
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

    const QVariantList& channels() const { return mChannels; }
    MyNetEngine* engine() const { return mEngine.get(); }
    // What the buttons lie on: scrolled when the rows are taller than the panel.
    const std::shared_ptr<kit::ScrollView>& gridView() const { return m_grid; }
    const std::vector<std::shared_ptr<kit::Button>>& channelButtons() const { return m_buttons; }
    const std::shared_ptr<LoadFailureNote>& failureNote() const { return m_failureNote; }

private:
    void requestChannels();

    QVariantList mChannels;
    std::unique_ptr<MyNetEngine> mEngine;
    std::shared_ptr<kit::ScrollView> m_grid;
    std::vector<std::shared_ptr<kit::Button>> m_buttons;
    std::shared_ptr<LoadFailureNote> m_failureNote;
    bool m_loading = false;
};
