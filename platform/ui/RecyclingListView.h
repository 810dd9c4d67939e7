#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace engine {

class GameObject;
class ScrollRect;

/// What a recycling list shows: how many rows, each row's height, the template of its cell
/// and how a cell shows a row.
class IRecyclingListDataSource {
public:
    virtual ~IRecyclingListDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual float GetItemHeight(int index) = 0;
    virtual std::string GetCellTemplate(int index) = 0;
    virtual void SetCellData(GameObject* cell, int index) = 0;
};

/// A vertical list inside a ScrollRect that makes cells only for the rows in view and reuses
/// them, pooled per template, as the list scrolls.
class RecyclingListView : public Component {
public:
    ScrollRect* scrollRect = nullptr;
    IRecyclingListDataSource* dataSource = nullptr;
    float spacing = 0.0f;

    /// Re-reads the data source: row places, content height and the cells in view.
    void ReloadData();
    /// Makes and binds the cells for the rows in view; hides the others into the pool.
    void RefreshVisible();
    /// Scrolls so the row is at the top (as far as the list allows).
    void ScrollToIndex(int index);
    /// The cell showing a row, or null when the row is not in view.
    GameObject* CellAt(int index) const;
    int VisibleCellCount() const { return static_cast<int>(m_active.size()); }
    /// Cells made so far, shown or pooled.
    int CreatedCellCount() const { return m_created; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Recycle(int index);
    struct Active {
        GameObject* cell;
        std::string templatePath;
    };
    std::vector<float> m_offsets;  // top of each row from the content's top
    std::vector<float> m_heights;
    std::map<int, Active> m_active;
    std::map<std::string, std::vector<GameObject*>> m_pool;
    uint64_t m_scrollListener = 0;
    int m_created = 0;
};

}  // namespace engine
