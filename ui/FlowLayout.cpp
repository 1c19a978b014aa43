/*
 * Lays out controls left to right and wraps onto a new row when the next control would pass the
 * right edge. The items stay in m_items in insertion order. Arrange serves both heightForWidth,
 * which only measures, and setGeometry, which places, so the height reported for a width and the
 * placement at that width come from the same steps. sizeHint puts everything on one row, while
 * minimumSize keeps only the widest control and leaves the height to heightForWidth.
 */
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace vantrel {

TFlowLayout::TFlowLayout(int horizontalGap, int verticalGap)
    : m_horizontalGap(horizontalGap), m_verticalGap(verticalGap)
{
    // Margins start at zero; Arrange and the size methods still add any margins set later.
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items, so each item added and not taken back is deleted here.
    for (QLayoutItem* item : m_items)
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
    invalidate();
}

int TFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items[index];
    m_items.erase(m_items.begin() + index);
    invalidate();
    // The returned item now belongs to the caller, and this layout no longer deletes it.
    return item;
}

int TFlowLayout::heightForWidth(int width) const
{
    // A zero height is enough because only the width decides where rows break, and nothing is
    // moved.
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->sizeHint().width());
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    // The height is what the width given decides (heightForWidth); one row is the least.
    return {width, sizeHint().height()};
}

QSize TFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontalGap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // One row at a time, so that each control is centred on the height of its own row.
    std::vector<std::pair<QLayoutItem*, int>> row;  // item, x
    const auto finishRow = [&] {
        if (place)
            for (const auto& [item, left] : row) {
                const QSize size = item->sizeHint();
                // The offset is halved in integers, so a control 20 high on a row 25 high sits 2
                // pixels down.
                item->setGeometry(QRect(QPoint(left, y + (rowHeight - size.height()) / 2), size));
            }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // A control joins a row only if it fits, or if the row is still empty, so a control wider
        // than the area gets a row of its own. Example: area 100 wide, gap 6, three controls 40
        // wide. They start at x 0 and x 46, and the third would end at 92+40 = 132 > 100, so it
        // opens the second row.
        if (!row.empty() && x + size.width() > area.right() + 1) {
            finishRow();
            y += rowHeight + m_verticalGap;
            x = area.x();
            rowHeight = 0;
        }
        row.emplace_back(item, x);
        x += size.width() + m_horizontalGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    finishRow();
    const QMargins margins = contentsMargins();
    // y already contains the top margin through area, so this gives the height from rect's top to
    // the last row's bottom, plus the bottom margin.
    return y + rowHeight - rect.y() + margins.bottom();
}

}  // namespace vantrel
