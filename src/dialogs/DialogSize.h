#pragma once
// The size of a dialog that keeps a fixed frame: its design size, grown where the font or a
// language needs more room, with word-wrapped texts given the height they take at that width.

#include <QSize>

class QWidget;

// Sizes Form (which has a layout) and fixes it there; call again after its texts or font change.
void FitDialogSize(QWidget* Form, QSize DesignSize);
