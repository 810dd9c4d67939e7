/*
 * Shows a long list with few cells by giving cells only to the rows in view. ReloadData turns the
 * row heights into offsets and sizes the scroll content; RefreshVisible then finds the rows in
 * view by those offsets, pools the cells that left and binds cells to the rows that entered.
 * Scroll events run RefreshVisible again. Rows that already have a cell are not bound anew, so a
 * change in the data needs ReloadData.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace engine {

void RecyclingListView::Start() {
    if (scrollRect == nullptr || m_scrollListener != 0)
        return;
    // The listener holds a raw this pointer; the token keeps it from being used after this
    // component is gone.
    LifetimeToken token = Token();
    m_scrollListener = scrollRect->onValueChanged.AddListener([this, token](float) {
        if (token.IsAlive())
            RefreshVisible();
    });
}

void RecyclingListView::OnDestroy() {
    if (scrollRect != nullptr && !scrollRect->IsDestroyed() && m_scrollListener != 0) {
        scrollRect->onValueChanged.RemoveListener(m_scrollListener);
    }
}

void RecyclingListView::ReloadData() {
    for (auto it = m_active.begin(); it != m_active.end();) {
        int index = it->first;
        // Step on first: Recycle erases the entry, which would invalidate an iterator still on it.
        ++it;
        Recycle(index);
    }
    m_offsets.clear();
    m_heights.clear();
    int count = dataSource != nullptr ? std::max(0, dataSource->GetItemCount()) : 0;
    float y = 0.0f;
    for (int i = 0; i < count; ++i) {
        float h = std::max(0.0f, dataSource->GetItemHeight(i));
        m_offsets.push_back(y);
        m_heights.push_back(h);
        // Heights 100, 50 and 80 with spacing 10 give offsets 0, 110 and 170 and a length of 250;
        // no gap follows the last row.
        y += h + (i + 1 < count ? spacing : 0.0f);
    }
    if (scrollRect != nullptr && scrollRect->content != nullptr) {
        RectTransform* content = scrollRect->content;
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, y};
        scrollRect->SetScrollOffset(scrollRect->scrollOffset());  // clamps to the new length
    }
    // Needed even after SetScrollOffset, which raises no event when the offset stays the same.
    RefreshVisible();
}

void RecyclingListView::Recycle(int index) {
    auto it = m_active.find(index);
    if (it == m_active.end())
        return;
    Active a = it->second;
    m_active.erase(it);
    if (a.cell->IsDestroyed())
        return;
    a.cell->SetActive(false);
    m_pool[a.templatePath].push_back(a.cell);
}

void RecyclingListView::RefreshVisible() {
    if (scrollRect == nullptr || scrollRect->content == nullptr || scrollRect->viewport == nullptr ||
        dataSource == nullptr) {
        return;
    }
    float top = scrollRect->scrollOffset();
    float bottom = top + scrollRect->viewport->size().y;
    // The first row in view is the one before the first that starts past top. With offsets 0, 110
    // and 170, top 120 and bottom 220, from is 1 and to is 3. An empty list gives 0 and 0.
    auto first = std::upper_bound(m_offsets.begin(), m_offsets.end(), top);
    int from = std::max(0, static_cast<int>(first - m_offsets.begin()) - 1);
    int to = from;
    while (to < static_cast<int>(m_offsets.size()) && m_offsets[static_cast<size_t>(to)] < bottom)
        ++to;
    // Recycling comes before creation so that the rows entering can take the cells just freed.
    for (auto it = m_active.begin(); it != m_active.end();) {
        int index = it->first;
        ++it;
        if (index < from || index >= to)
            Recycle(index);
    }
    for (int i = from; i < to; ++i) {
        if (m_active.count(i) != 0)
            continue;
        std::string path = dataSource->GetCellTemplate(i);
        GameObject* cell = nullptr;
        auto& pool = m_pool[path];
        while (!pool.empty() && cell == nullptr) {
            cell = pool.back();
            pool.pop_back();
            if (cell->IsDestroyed())
                cell = nullptr;
        }
        if (cell == nullptr) {
            cell = Templates::Instantiate(path, &scrollRect->content->transform());
            if (cell == nullptr)
                continue;
            ++m_created;
        }
        auto* rt = cell->GetComponent<RectTransform>();
        if (rt == nullptr)
            rt = cell->AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, m_heights[static_cast<size_t>(i)]};
        rt->anchoredPosition = {0, -m_offsets[static_cast<size_t>(i)]};
        cell->SetActive(true);
        m_active[i] = {cell, path};
        dataSource->SetCellData(cell, i);
    }
}

void RecyclingListView::ScrollToIndex(int index) {
    if (scrollRect == nullptr || index < 0 || index >= static_cast<int>(m_offsets.size()))
        return;
    // Otherwise leftover inertia would carry the list on past the row.
    scrollRect->StopMovement();
    scrollRect->SetScrollOffset(m_offsets[static_cast<size_t>(index)]);
    RefreshVisible();
}

GameObject* RecyclingListView::CellAt(int index) const {
    auto it = m_active.find(index);
    return it != m_active.end() ? it->second.cell : nullptr;
}

}  // namespace engine
