#include "dialogs/DialogSize.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

void FitDialogSize(QWidget* Form, QSize DesignSize)
{
  QLayout* Layout = Form->layout();
  if (!Layout)
    return;
  Form->ensurePolished();
  // Free the frame first, so that the layout reports what the current texts need.
  Form->setMinimumSize(0, 0);
  Form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Layout->invalidate();
  Layout->activate();
  const int Width = std::max(DesignSize.width(), Layout->minimumSize().width());
  const int Needed = Layout->hasHeightForWidth() ? Layout->totalHeightForWidth(Width)
                                                 : Layout->totalMinimumSize().height();
  Form->setFixedSize(Width, std::max(DesignSize.height(), Needed));
}
