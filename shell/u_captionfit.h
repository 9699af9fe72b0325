#pragma once
// Captions shown whole. A window manager shortens a caption that does not fit its window's
// title bar ("Обері… ий рік"), and a small dialog is only as wide as its fields; a tool button
// shortens a caption wider than the button ("дж....ид."). These helpers size windows and
// buttons by what their captions need at the font in use.

#include <QString>

class QMessageBox;
class QToolButton;
class QWidget;

namespace aeris {

// The width a window needs for its caption in the title bar: the caption in the title font,
// with room for the window's icon and its title buttons.
int captionWidth(const QString& caption, const QWidget* window);

// Keeps a window at least captionWidth wide whenever its caption changes or it is shown.
void keepCaptionWhole(QWidget* window);

// A message box sizes itself from its contents; this gives its contents that width.
void keepCaptionWhole(QMessageBox& box);

// A tool button with its caption under the glyph: `minWidth` wide, or wider when its caption
// needs it, `height` high.
void fitToolButton(QToolButton* button, int minWidth, int height);

} // namespace aeris
