#include "timelines/ChannelListViewController.h"

#include "common/AppUtilMetrics.h"
#include "core/AppVars.h"
#include "shell/StackScrollViewController.h"
#include "timelines/ChannelWeibosViewController.h"

#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/ScrollView.h"
#include "text/Label.h"
#include <Record.h>

ChannelListViewController::ChannelListViewController() = default;

ChannelListViewController::~ChannelListViewController()
{
    if (m_grid)
        m_grid->setDelegate(nullptr);
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void ChannelListViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const kit::ViewPtr& panel = view();
    const double height = panel->frame().height();
    panel->setFrame(QRectF(0, 0, kPanelWidth, height));
    panel->setBackgroundColor(kit::Color::whiteColor());
    panel->setOpaque(true);

    // The grid covers the whole panel, so the buttons keep their places below the title bar,
    // which stays in front while the grid scrolls under it.
    m_grid = std::make_shared<kit::ScrollView>(QRectF(0, 0, kPanelWidth, height));
    m_grid->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    m_grid->setBackgroundColor(kit::Color::clearColor());
    m_grid->setOpaque(false);
    m_grid->setAlwaysBounceVertical(true);
    m_grid->setDelegate(this);
    panel->addSubview(m_grid);

    AppUtil::initStackTitleBarAtView(panel);
    AppUtil::setStackTitle(QStringLiteral("频道列表"), panel);
    m_failureNote = LoadFailureNote::addTo(*panel);

    mChannels.clear();
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine = std::make_unique<MyNetEngine>(this);
    requestChannels();
}

void ChannelListViewController::requestChannels()
{
    m_loading = true;
    mEngine->getChannelList(1);
}

bool ChannelListViewController::answers(MyNetEngineDelegate::Callback callback) const
{
    return callback == MyNetEngineDelegate::Callback::onItemsReceived ||
           callback == MyNetEngineDelegate::Callback::onRequestFailed;
}

void ChannelListViewController::onRequestFailed(const kit::NetError&)
{
    // The grid stays as it was.
    m_loading = false;
    m_failureNote->setHidden(false);
}

void ChannelListViewController::scrollViewDidEndDragging(kit::ScrollView&, bool)
{
    if (!m_loading && !m_failureNote->isHidden())
        requestChannels();
}

void ChannelListViewController::onItemsReceived(const std::optional<QVariantList>& items)
{
    m_loading = false;
    m_failureNote->setHidden(true);
    mChannels.clear();
    if (items)
        mChannels.append(*items);
    initChannelViews();
}

void ChannelListViewController::initChannelViews()
{
    for (const auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();

    const kit::ImagePtr normal = kit::Image::imageNamed(QStringLiteral("channel_table_cellBg.png"));
    const kit::ImagePtr active = kit::Image::imageNamed(QStringLiteral("channel_table_cellActive.png"));
    for (int i = 0; i < int(mChannels.size()); ++i) {
        const QVariantMap channel = mChannels.at(i).toMap();
        auto button = std::make_shared<kit::Button>(QRectF(
            (i % kColumns) * kColumnStep + kLeft, (i / kColumns) * kRowStep + kTop, kButtonWidth, kButtonHeight));
        button->setBackgroundImage(normal, kit::ControlStateNormal);
        button->setBackgroundImage(active, kit::ControlStateHighlighted);
        button->setTag(kFirstButtonTag + i);
        button->addTarget(
            this, [this](kit::Control* sender) { onChannelButtonTouched(sender); }, kit::ControlEventTouchUpInside);

        auto picture = std::make_shared<kit::WebImageView>(QRectF(17, 17, 100, 100));
        const QUrl thumb(kit::str(channel, QStringLiteral("thumb_url")));
        if (thumb.isValid() && !thumb.isEmpty())
            picture->setImageWithURL(thumb);
        button->addSubview(picture);

        auto title = std::make_shared<kit::Label>(QRectF(0, 124, 130, 20));
        title->setFont(kit::Font::boldSystemFontOfSize(20));
        title->setTextAlignment(kit::TextAlignment::Center);
        title->setBackgroundColor(kit::Color::clearColor());
        title->setOpaque(false);
        title->setTextColor(kit::Color::colorWithWhite(0.345));
        title->setText(kit::str(channel, QStringLiteral("title")));
        button->addSubview(title);

        m_grid->addSubview(button);
        m_buttons.push_back(button);
    }
    const int rows = (int(mChannels.size()) + kColumns - 1) / kColumns;
    m_grid->setContentSize(QSizeF(kPanelWidth, kTop + rows * kRowStep));
}

void ChannelListViewController::onChannelButtonTouched(kit::Control* sender)
{
    if (!sender)
        return;
    // A tag of a grid built for another list does not reach past the current one.
    const int index = sender->tag() - kFirstButtonTag;
    if (index < 0 || index >= int(mChannels.size()))
        return;
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack)
        return;
    stack->addViewInSlider(std::make_shared<ChannelWeibosViewController>(mChannels.at(index).toMap()), this, false);
}
