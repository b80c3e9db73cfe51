/*
 * Gives every event an empty default body and answers() a blanket yes, so a subclass overrides
 * just the events it handles and silently ignores the rest.
 */
#include "MyNetEngineDelegate.h"

MyNetEngineDelegate::~MyNetEngineDelegate() = default;
bool MyNetEngineDelegate::answers(Callback) const { return true; }
void MyNetEngineDelegate::onItemsReceived(const std::optional<QVariantList>&) {}
void MyNetEngineDelegate::onRetCodeReceived(const std::optional<QVariantMap>&) {}
void MyNetEngineDelegate::onUserInfoReceived(const std::optional<QVariantMap>&) {}
void MyNetEngineDelegate::onAppInfoReceived(const std::optional<QVariantMap>&) {}
void MyNetEngineDelegate::onRequestFailed(const kit::NetError&) {}
