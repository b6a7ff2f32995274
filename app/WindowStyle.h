#pragma once

class QApplication;
class QString;

namespace climate::app {

// The look of the tool: Fusion style, a cool blue-grey window, framed groups with their titles
// on the frame, and a compact sans-serif face that also carries the Chinese messages.
void applyWindowStyle(QApplication& application);

// The style sheet of the group boxes, line edits and tab pane (applied through SheetModelStyle).
QString windowStyleSheet();

} // namespace climate::app
