#pragma once
// The program's style: the desktop's own (Fusion, Breeze, ..., or the one
// named with -style), with one change. A menu bar makes the icon of its
// extension button (the arrow shown when its menus do not fit) as it is made,
// and reading that icon's pictures loads every image format plugin of Qt
// (about 2.5 ms and 3.4 M instructions at the start, docs/startup.md). The
// main window's menus always fit, so the arrow is never shown there: this
// style hands out the extension buttons' icons as they are, but reads them
// only when one is first drawn or measured.
#include <QProxyStyle>

class TAppStyle : public QProxyStyle {
public:
  TAppStyle() = default;

  QIcon standardIcon(StandardPixmap Icon, const QStyleOption *Option = nullptr,
                     const QWidget *Widget = nullptr) const override;
};
