#pragma once
// The compose panel, 614 x 200, that waits behind the root view until the root slides it in.
// For now it holds what the root hands it before each showing and its close button; writing and
// sending come with the full panel.
#include "views/ViewController.h"

#include <QVariantMap>
#include <cstdint>

namespace kit {
class Control;
}

using NewWeiboActionType = int;
enum : NewWeiboActionType {
    NewWeiboActionNew = 0,
    NewWeiboActionRepost = 1,
    NewWeiboActionComment = 2,
    NewWeiboActionReplyComment = 3,
    NewWeiboActionMention = 4,
    NewWeiboActionFeedback = 5,
    NewWeiboActionSmartForward = 6,
};

class NewWeiboViewController : public kit::ViewController {
public:
    static constexpr double kWidth = 614;
    static constexpr double kHeight = 200;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    int actionType() const { return m_actionType; }
    void setActionType(int type) { m_actionType = type; }
    const QVariantMap& weiboInfo() const { return m_weiboInfo; }
    void setWeiboInfo(const QVariantMap& info) { m_weiboInfo = info; }
    std::uint64_t toCommentId() const { return m_toCommentId; }
    void setToCommentId(std::uint64_t id) { m_toCommentId = id; }
    // Not owned.
    kit::ViewController* invoker() const { return m_invoker; }
    void setInvoker(kit::ViewController* invoker) { m_invoker = invoker; }
    // Resets the panel for the current action type.
    void updateView();
    // Asks the root to slide the panel away.
    void onButtonCloseTouched(kit::Control* sender);

private:
    int m_actionType = NewWeiboActionNew;
    QVariantMap m_weiboInfo;
    std::uint64_t m_toCommentId = 0;
    kit::ViewController* m_invoker = nullptr;
};
