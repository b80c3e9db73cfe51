/*
 * Supplies do-nothing defaults, so that an owner overrides just the callbacks it needs. answers()
 * returns true whatever it is asked, so a subclass that overrides nothing is still offered each
 * callback and drops it in an empty body. A subclass that wants the engine to hold a callback back
 * has to override answers() as well as leave the callback alone.
 */
#include "QXTwitterEngineDelegate.h"

QXTwitterEngineDelegate::~QXTwitterEngineDelegate() = default;
bool QXTwitterEngineDelegate::answers(Callback) const { return true; }
void QXTwitterEngineDelegate::connectionStarted(const QString&) {}
void QXTwitterEngineDelegate::requestSucceeded(const QString&) {}
void QXTwitterEngineDelegate::statusesReceived(const QVariantList&, int) {}
void QXTwitterEngineDelegate::usersInfoReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::userInfoReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::directMessagesReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::miscInfoReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::imageReceived(const QByteArray&, const QString&) {}
void QXTwitterEngineDelegate::accessTokenReceived(const kit::OAuthToken&, const QString&) {}
void QXTwitterEngineDelegate::userListsReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::friendShipReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::rtCommentNumbersReceived(const QVariantList&, const QString&) {}
void QXTwitterEngineDelegate::requestFailed(const QString&, const kit::NetError&) {}
void QXTwitterEngineDelegate::connectionFinished(const QString&) {}
