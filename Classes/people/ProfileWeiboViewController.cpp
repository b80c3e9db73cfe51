#include "people/ProfileWeiboViewController.h"

#include "cells/WeiboCell.h"
#include "common/AppUtilMetrics.h"
#include "core/util.h"
#include "detail/WeiboDetailViewController.h"
#include "timelines/TimeLineViewController.h"

#include "images/Image.h"
#include "images/ImageView.h"
#include "presentation/MessageCenter.h"
#include "text/Label.h"

#include <Record.h>

#include <QUrl>

namespace {

kit::ImagePtr image(const char* name) { return kit::Image::imageNamed(QString::fromLatin1(name)); }

kit::LabelPtr infoLabel(const QRectF& frame, const QString& text, kit::TextAlignment alignment, const kit::Color& color)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(kit::Font::systemFontOfSize(14));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(kit::Color::clearColor());
    label->setText(text);
    return label;
}

} // namespace

ProfileWeiboViewController::ProfileWeiboViewController() : ProfileFamilyViewController(Kind::Posts) {}

ProfileWeiboViewController::ProfileWeiboViewController(const QVariantMap& info) : ProfileWeiboViewController()
{
    setUserInfo(info);
    displayLater();
}

std::shared_ptr<ProfileWeiboViewController> ProfileWeiboViewController::withNickname(const QString& nickname)
{
    std::shared_ptr<ProfileWeiboViewController> panel(new ProfileWeiboViewController());
    panel->m_nickname = QUrl::fromPercentEncoding(nickname.toUtf8());
    panel->lookUp();
    return panel;
}

void ProfileWeiboViewController::lookUp()
{
    m_lookupFailed = false;
    m_lookupRequest = mEngine->getUserInformationForUserName(m_nickname);
}

void ProfileWeiboViewController::retryFailedLoad()
{
    // The user's record first: nothing else can be asked without it.
    if (m_lookupFailed && m_lookupRequest.isEmpty()) {
        lookUp();
        return;
    }
    ProfileFamilyViewController::retryFailedLoad();
}

ProfileWeiboViewController::~ProfileWeiboViewController() = default;

QString ProfileWeiboViewController::userId() const { return kit::str(m_userInfo, QStringLiteral("id")); }

void ProfileWeiboViewController::addHeaderExtras(kit::View& header)
{
    struct FollowButton {
        Tag tag;
        QRectF frame;
        const char* normal;
        const char* active;
        bool follow;
    };
    const FollowButton buttons[] = {
        // clang-format off
        {CancelFollowTag, QRectF(280, 16, 100, 44), "profile_intro_cancleBtn.png", "profile_intro_cancleActive.png", false},
        {FollowTag, QRectF(316, 16, 64, 44), "profile_intro_followBtn.png", "profile_intro_followActive.png", true},
        // clang-format on
    };
    for (const FollowButton& spec : buttons) {
        auto button = std::make_shared<kit::Button>(spec.frame, kit::ButtonType::Custom);
        button->setTag(spec.tag);
        button->setImage(image(spec.normal), kit::ControlStateNormal);
        button->setImage(image(spec.active), kit::ControlStateHighlighted);
        // Shown once the service has said whether the current user follows this one.
        button->setHidden(true);
        const bool follow = spec.follow;
        button->addTarget(
            this, [this, follow](kit::Control*) { sendFollow(follow); }, kit::ControlEventTouchUpInside);
        header.addSubview(button);
    }

    std::shared_ptr<kit::ImageView> box;
    if (kit::ImagePtr bg = image("profile_intro_infoBg.png"))
        box = std::make_shared<kit::ImageView>(bg->stretchableImageWithLeftCapWidth(25, 50));
    else
        box = std::make_shared<kit::ImageView>();
    box->setFrame(QRectF(18, 108, 442, 86));
    const kit::Color caption = kit::Color::colorWithRed(0.522, 0.553, 0.624);
    box->addSubview(infoLabel(QRectF(0, 15, 84, 14), QStringLiteral("地区"), kit::TextAlignment::Right, caption));
    box->addSubview(infoLabel(QRectF(0, 58, 84, 14), QStringLiteral("个人简介"), kit::TextAlignment::Right, caption));
    auto region = infoLabel(QRectF(86, 15, 340, 14), QString(), kit::TextAlignment::Left, kit::Color::blackColor());
    region->setTag(RegionTag);
    box->addSubview(region);
    auto bio = infoLabel(QRectF(86, 58, 340, 14), QString(), kit::TextAlignment::Left, kit::Color::blackColor());
    bio->setTag(BioTag);
    box->addSubview(bio);
    header.addSubview(box);
}

void ProfileWeiboViewController::onUserInfoReady()
{
    m_isMyProfile = showsCurrentUser();
    ProfileFamilyViewController::onUserInfoReady();
}

void ProfileWeiboViewController::showUserInfo()
{
    ProfileFamilyViewController::showUserInfo();
    m_isMyProfile = showsCurrentUser();
    const kit::ViewPtr& header = headerView();
    if (auto label = std::dynamic_pointer_cast<kit::Label>(header->viewWithTag(RegionTag)))
        label->setText(kit::str(m_userInfo, QStringLiteral("location")));
    if (auto label = std::dynamic_pointer_cast<kit::Label>(header->viewWithTag(BioTag)))
        label->setText(kit::str(m_userInfo, QStringLiteral("description")));
    if (!m_isMyProfile)
        checkFriendship();
}

void ProfileWeiboViewController::checkFriendship()
{
    m_friendshipRequest = mEngine->showFriendshipWithUser(quint64(kit::longLongValue(userId())));
}

QString ProfileWeiboViewController::requestFirstPage()
{
    return mEngine->getUserTimelineFor(userId(), 0, 1, kPageSize);
}

bool ProfileWeiboViewController::hasNextPageCursor() const { return getItemsLastId(mItems) != 0; }

QString ProfileWeiboViewController::requestNextPage()
{
    return mEngine->getUserTimelineFor(userId(), 0, quint64(getItemsLastId(mItems)) - 1, 1, kPageSize);
}

void ProfileWeiboViewController::statusesReceived(const QVariantList& statuses, int)
{
    if (!listPage(statuses))
        return;
    // Only the page that came: the counts of the posts listed before are held already.
    TimeLineViewController::requestRtCommentNumbers(*mEngine, statuses);
}

void ProfileWeiboViewController::rtCommentNumbersReceived(const QVariantList& counts, const QString&)
{
    TimeLineViewController::mergeRtCommentNumbers(mCrNumbersDictionary, counts);
    const kit::TableViewPtr& table = tableView();
    if (table)
        table->reconfigureRowsAtIndexPaths(table->indexPathsForVisibleRows());
}

void ProfileWeiboViewController::userInfoReceived(const QVariantList& users, const QString& identifier)
{
    if (!identifier.isEmpty() && identifier == m_followRequest) {
        m_followRequest.clear();
        // The followed or unfollowed user: the header, the counts and the follow state are
        // brought up to date; the posts listed stay as they are.
        if (!users.isEmpty())
            setUserInfo(users.first().toMap());
        showUserInfo();
        if (m_friendshipRequest.isEmpty())
            setFollowButtonsEnabled(true);
        return;
    }
    if (identifier.isEmpty() || identifier != m_lookupRequest)
        return;
    m_lookupRequest.clear();
    if (failureNote())
        failureNote()->setHidden(true);
    if (users.isEmpty()) {
        kit::MessageCenter::defaultCenter().showMessage(QStringLiteral("该用户不存在"));
        return;
    }
    setUserInfo(users.first().toMap());
    onUserInfoReady();
}

void ProfileWeiboViewController::friendShipReceived(const QVariantList& friendship, const QString& identifier)
{
    if (identifier.isEmpty() || identifier != m_friendshipRequest)
        return;
    m_friendshipRequest.clear();
    if (!friendship.isEmpty()) {
        const QVariantMap target = kit::rec(friendship.first().toMap(), QStringLiteral("target"));
        const bool following = kit::str(target, QStringLiteral("followed_by")) == QLatin1String("true");
        if (kit::ButtonPtr cancel = headerButton(CancelFollowTag))
            cancel->setHidden(!following);
        if (kit::ButtonPtr follow = headerButton(FollowTag))
            follow->setHidden(following);
    }
    // Nothing else re-enables them while a follow or unfollow is no longer on its way.
    if (m_followRequest.isEmpty())
        setFollowButtonsEnabled(true);
}

void ProfileWeiboViewController::requestFailed(const QString& identifier, const kit::NetError& error)
{
    ProfileFamilyViewController::requestFailed(identifier, error);
    if (identifier.isEmpty())
        return;
    if (identifier == m_followRequest) {
        // Nothing changed at the service: the buttons as they were before the tap.
        m_followRequest.clear();
        setFollowButtonsEnabled(true);
    } else if (identifier == m_friendshipRequest) {
        m_friendshipRequest.clear();
        if (m_followRequest.isEmpty())
            setFollowButtonsEnabled(true);
    } else if (identifier == m_lookupRequest) {
        // Nobody to show: the title names whom the panel is for, the note says why it is empty,
        // and the next drag of the list looks the user up again.
        m_lookupRequest.clear();
        m_lookupFailed = true;
        AppUtil::setStackTitle(titleFormat().arg(m_nickname), view());
        if (failureNote())
            failureNote()->setHidden(false);
    }
}

void ProfileWeiboViewController::onButtonFollowTouched() { sendFollow(true); }

void ProfileWeiboViewController::onButtonCancelFollowTouched() { sendFollow(false); }

void ProfileWeiboViewController::sendFollow(bool follow)
{
    if (m_userInfo.isEmpty() || !m_followRequest.isEmpty())
        return;
    setFollowButtonsEnabled(false);
    m_followRequest = follow ? mEngine->addUserToFriend(userId()) : mEngine->cancelFollowUser(userId());
    if (m_followRequest.isEmpty())
        setFollowButtonsEnabled(true);
}

void ProfileWeiboViewController::setFollowButtonsEnabled(bool enabled)
{
    for (const int tag : {int(CancelFollowTag), int(FollowTag)})
        if (kit::ButtonPtr button = headerButton(tag))
            button->setEnabled(enabled);
}

kit::TableViewCellPtr ProfileWeiboViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return m_cells.make(identifier, this);
}

void ProfileWeiboViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    auto* weiboCell = dynamic_cast<WeiboCell*>(&cell);
    if (weiboCell && indexPath.row >= 0 && indexPath.row < mItems.size())
        weiboCell->setInfo(recordAt(indexPath.row), indexPath.row, mCrNumbersDictionary);
}

double ProfileWeiboViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= mItems.size())
        return 0;
    return AppUtil::calcHeightForWeibo(recordAt(indexPath.row));
}

void ProfileWeiboViewController::openRow(int row)
{
    openToTheRight(std::make_shared<WeiboDetailViewController>(recordAt(row)));
}

void ProfileWeiboViewController::onUserAvatarTouched(int row)
{
    if (row < 0 || row >= mItems.size())
        return;
    const QVariantMap user = kit::rec(mItems.at(row).toMap(), QStringLiteral("user"));
    if (!user.isEmpty())
        openToTheRight(std::make_shared<ProfileWeiboViewController>(user));
}
