#include "browse/CDirTreeControlBar.h"

#include <QFrame>
#include <QTreeView>

#include <algorithm>

namespace {
// The explorer is never squeezed below this; a smaller bar clips it instead.
constexpr int kSmallestExplorer = 100;
}

CDirTreeControlBar::CDirTreeControlBar(QWidget* parent)
    : CSizingControlBarG(parent)
{
}

int CDirTreeControlBar::OnCreate()
{
    if (CSizingControlBarG::OnCreate() == -1)
        return -1;
    SetSCBStyle(GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
    frameWnd.setParent(clientArea());
    frameWnd.setGeometry(clientArea()->rect());
    // The sunken client edge: the tree fills the frame below its bar.
    frameWnd.treeView()->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frameWnd.show();
    OnSize(clientArea()->width(), clientArea()->height());
    return 0;
}

void CDirTreeControlBar::OnSize(int cx, int cy)
{
    CSizingControlBarG::OnSize(std::max(cx, kSmallestExplorer), std::max(cy, kSmallestExplorer));
}
