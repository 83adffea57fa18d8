// The box tree's logic: choosing the shown box, and the drop of dragged list rows on a box with
// the moves it refuses. The tree widget hit-tests and highlights; tests drive this without it.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CMurexDoc;

// The text of a refused move from box from to box to (CP932), or nullopt when the move passes.
std::optional<std::string> MoveRefusalText(int from, int to);

class BoxTreeLogic {
public:
    explicit BoxTreeLogic(CMurexDoc& doc) : m_doc(doc) {}

    // The item texts, root first, then the four boxes (CP932).
    static std::vector<std::string> ItemTexts();

    // The item named name became selected: it becomes the shown box (99 for the root), the list
    // shows it and the text view is cleared.
    void OnSelect(const std::string& name);
    // Whether a drag over the item named name highlights it: a box other than the shown one.
    bool IsDropTarget(const std::string& name) const;
    // The dragged rows were dropped on the item named name (nullopt: on no item). Moves them, or
    // shows why not; the drag rows are freed in every case. True when rows were moved.
    bool OnDrop(const std::optional<std::string>& name);
    // The drag was cancelled: the drag rows are freed.
    void OnCancel();

private:
    CMurexDoc& m_doc;
};
