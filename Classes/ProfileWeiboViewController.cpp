#include "ProfileWeiboViewController.h"

ProfileWeiboViewController::ProfileWeiboViewController(const QVariantMap& info) : m_userInfo(info) {}

std::shared_ptr<ProfileWeiboViewController> ProfileWeiboViewController::withNickname(const QString&)
{
    return std::shared_ptr<ProfileWeiboViewController>(new ProfileWeiboViewController());
}
