#include "timelines/MyAtTimeLineViewController.h"

namespace {
// The service's unread counter of mentions.
constexpr int kMentionsCounter = 2;
} // namespace

QString MyAtTimeLineViewController::panelTitle() const { return QStringLiteral("提到我的微博"); }

QString MyAtTimeLineViewController::requestFirstPage()
{
    mEngine->resetUnread(kMentionsCounter);
    return mEngine->getMentionsSinceID(0, 0, 1, kPageSize);
}

QString MyAtTimeLineViewController::requestNextPage(quint64 maxId)
{
    return mEngine->getMentionsSinceID(0, maxId, 1, kPageSize);
}
