#pragma once
// The cells a panel made with itself as their delegate. A cell may outlive its panel (in the
// table's reuse queue, or waiting for a picture): when the keeper goes with the panel, every cell
// still alive forgets its delegate, so no cell calls a panel that has gone.
#include "lists/TableViewCell.h"

#include <QString>
#include <memory>
#include <vector>

template <class Cell> class MadeCells {
public:
    MadeCells() = default;
    MadeCells(const MadeCells&) = delete;
    MadeCells& operator=(const MadeCells&) = delete;
    ~MadeCells()
    {
        for (const std::weak_ptr<Cell>& made : m_cells)
            if (const auto cell = made.lock())
                cell->setDelegate(nullptr);
    }

    // A new cell of the default style for `identifier`, telling `delegate`.
    template <class Delegate> std::shared_ptr<Cell> make(const QString& identifier, Delegate* delegate)
    {
        auto cell = std::make_shared<Cell>(kit::TableViewCellStyle::Default, identifier);
        cell->setDelegate(delegate);
        std::erase_if(m_cells, [](const std::weak_ptr<Cell>& made) { return made.expired(); });
        m_cells.push_back(cell);
        return cell;
    }

private:
    std::vector<std::weak_ptr<Cell>> m_cells;
};
