#pragma once

#include <string>
#include <vector>

#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextButtonT.h"

namespace Engine
{

// A vertical list of text-button rows with an up and a down button that scroll it by one row. The rows
// are copies of a hidden prototype row; they fill a band of (BottomRight.y - TopLeft.y) units centred on
// the list box's position, one row every Interlinear units, at the list box's x. A click on a row reports
// the row's index and the list box to the select callback.
//
// The scroll buttons show only when there is somewhere to scroll to; a list without rows hides both.
class cListBox : public cPicture
{
public:
    // A row: a text button over cButton (states as textures of their own).
    using cRow = cTextButtonT<cButton, cTextLine>;
    using SelectCallback = void (*)(unsigned index, cListBox* box);

    // MaxRows 10, Interlinear 50, an empty band; the scroll buttons and the prototype row as children.
    explicit cListBox(cView* parent = nullptr);

    // The control's keys, Interlinear, MaxRows, TopLeft, BottomRight, the children UpButton, DownButton
    // and Button (the prototype, then hidden), and the child Strings (Count and str0, str1, ...: the
    // rows' captions); then the rows are laid out.
    void load(const iXML& node) override;

    // Appends a copy of the prototype with the caption text; its index is the row count before.
    void addRow(const std::wstring& text);
    // Hides every row at once and deletes it at the end of the frame.
    void clear();
    void setOnSelect(SelectCallback callback) { m_on_select = callback; }
    SelectCallback getOnSelect() const { return m_on_select; }

    // The list moves by one row (the scroll buttons' clicks); the window never runs past either end.
    void scrollUp();
    void scrollDown();

    std::size_t getRowCount() const { return m_rows.size(); }
    cRow* getRow(std::size_t index) const { return index < m_rows.size() ? m_rows[index] : nullptr; }
    // The index of the first row shown.
    unsigned getFirstRow() const { return m_first_row; }
    // How many rows the band holds.
    unsigned getVisibleRows() const;
    cButton* getUpButton() const { return m_up_button; }
    cButton* getDownButton() const { return m_down_button; }
    cRow* getPrototype() const { return m_prototype; }
    unsigned getMaxRows() const { return m_max_rows; }
    const Vector2& getTopLeft() const { return m_top_left; }
    const Vector2& getBottomRight() const { return m_bottom_right; }
    float getInterlinear() const { return m_interlinear; }

private:
    // Shows the rows of the window at their places and hides the others and the needless scroll buttons.
    void layout();

    static void onUpClicked(cButtonPrototype* button);
    static void onDownClicked(cButtonPrototype* button);
    static void onRowClicked(cButtonPrototype* button);

    std::vector<cRow*> m_rows;
    cButton* m_up_button = nullptr;
    cButton* m_down_button = nullptr;
    unsigned m_max_rows = 10;
    Vector2 m_top_left;
    Vector2 m_bottom_right;
    float m_interlinear = 50.0f;
    unsigned m_first_row = 0;
    cRow* m_prototype = nullptr;
    SelectCallback m_on_select = nullptr;
};

} // namespace Engine
