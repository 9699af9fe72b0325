#pragma once
// The value still in a cell's editor belongs to the data before any command of its window runs.
//
// Tool buttons take no keyboard focus (typing goes on in the grid while they are pressed), so
// pressing one leaves a grid's in-place editor open and its text unwritten; Shift+Enter is seen
// by the window before the editor has handed its text over. One application-wide filter,
// installed by every grid, closes that gap for every item view of every window: a mouse press
// anywhere outside an open editor, and Shift+Enter inside one, first write the editor's text
// into the view's model and close the editor.

class QWidget;

namespace aeris {

// Installs the filter once (idempotent; needs a running QApplication).
void installEditCommitter();
// Writes and closes the open in-place editors of the item views of w's window. An editor that
// contains `except` (the widget being clicked) is left open.
void commitOpenEditors(QWidget* w, QWidget* except = nullptr);

} // namespace aeris
