#include "compose/AtCacheUsersViewController.h"

#include "core/WeiboData.h"
#include "core/util.h"

#include <Record.h>

namespace {
const QString kNick = QStringLiteral("nick");
const QString kInitials = QStringLiteral("pinyinFirstLetters");
} // namespace

AtCacheUsersViewController::AtCacheUsersViewController() = default;

AtCacheUsersViewController::~AtCacheUsersViewController()
{
    if (m_searchBar)
        m_searchBar->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

std::vector<AtCacheUsersViewController::Candidate> AtCacheUsersViewController::candidatesOf(const QVariantList& users)
{
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(users.size()));
    for (const QVariant& value : users) {
        QVariantMap user = value.toMap();
        Candidate c;
        c.foldedNick = foldedForSearch(kit::str(user, kNick));
        c.foldedInitials = foldedForSearch(kit::str(user, kInitials));
        c.user = std::move(user);
        candidates.push_back(std::move(c));
    }
    return candidates;
}

QVariantList AtCacheUsersViewController::filterUsers(const std::vector<Candidate>& candidates, const QString& text)
{
    QVariantList found;
    const QString folded = foldedForSearch(text);
    for (const Candidate& c : candidates)
        if (c.foldedNick.contains(folded) || c.foldedInitials.contains(folded))
            found.append(c.user);
    return found;
}

void AtCacheUsersViewController::loadView()
{
    m_tableView = std::make_shared<kit::TableView>(QRectF(0, 0, kWidth, kHeight), kit::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    setView(m_tableView);
}

void AtCacheUsersViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    m_items.clear();
    m_searchBar = std::make_shared<kit::SearchBar>(QRectF(0, 0, kWidth, 40));
    m_searchBar->setAutocorrectionType(kit::TextAutocorrectionType::No);
    m_searchBar->setAutocapitalizationType(kit::TextAutocapitalizationType::None);
    m_searchBar->setKeyboardType(kit::KeyboardType::Default);
    m_searchBar->setTintColor(kit::Color::colorWithRed(0.774, 0.801, 0.831, 1));
    m_searchBar->setDelegate(this);
    m_searchBar->becomeFirstResponder();
    m_tableView->setTableHeaderView(m_searchBar);

    WeiboData* store = WeiboData::standardInstance();
    m_items = store->getAtCacheUsers();
    // The search looks through the whole store, not only the users listed unfiltered.
    m_searchPool = candidatesOf(store->getAllAtCacheUsers());
    m_tableView->reloadData();
}

bool AtCacheUsersViewController::isSearchBarHaveText() const { return m_searchBar && !m_searchBar->text().isEmpty(); }

void AtCacheUsersViewController::searchBarTextDidChange(kit::SearchBar&, const QString& searchText)
{
    m_filteredItems = searchText.isEmpty() ? QVariantList() : filterUsers(m_searchPool, searchText);
    m_tableView->reloadData();
}

QString AtCacheUsersViewController::nameAtRow(int row) const
{
    // With search text, row 0 echoes the text itself.
    if (isSearchBarHaveText())
        return row == 0 ? m_searchBar->text() : kit::str(m_filteredItems.value(row - 1).toMap(), kNick);
    return kit::str(m_items.value(row).toMap(), kNick);
}

int AtCacheUsersViewController::numberOfRowsInSection(kit::TableView&, int)
{
    if (isSearchBarHaveText())
        return int(m_filteredItems.size()) + 1;
    return int(m_items.size());
}

kit::TableViewCellPtr AtCacheUsersViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                        const kit::IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("Cell");
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, identifier);
    cell->textLabel()->setText(QStringLiteral("@%1").arg(nameAtRow(indexPath.row)));
    return cell;
}

void AtCacheUsersViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (!m_delegate)
        return;
    // The delegate may close the popover and let the picker go.
    auto keep = shared_from_this();
    m_delegate->onAtUserSelected(nameAtRow(indexPath.row));
}
