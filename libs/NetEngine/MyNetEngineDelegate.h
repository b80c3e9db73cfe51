#pragma once
// What the companion client tells its owner. Every callback is optional (answers()); a missing
// value (std::nullopt) means the reply held no item or no ret element.
#include <net/NetError.h>

#include <QVariantList>
#include <QVariantMap>
#include <optional>

class MyNetEngineDelegate {
public:
    enum class Callback { onItemsReceived, onRetCodeReceived, onUserInfoReceived, onAppInfoReceived, onRequestFailed };

    virtual ~MyNetEngineDelegate();
    virtual bool answers(Callback callback) const;

    virtual void onItemsReceived(const std::optional<QVariantList>& items);
    virtual void onRetCodeReceived(const std::optional<QVariantMap>& info);
    virtual void onUserInfoReceived(const std::optional<QVariantMap>& info);
    virtual void onAppInfoReceived(const std::optional<QVariantMap>& info);
    virtual void onRequestFailed(const kit::NetError& error);
};
