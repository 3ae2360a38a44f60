#include "dialogs/FontReplacementDialog.h"

CDlgFontReplacment::CDlgFontReplacment(QWidget* parent) : FwDialog(parent) { setWindowTitle(QStringLiteral("Font Replacment")); }

CDlgFontReplacment::~CDlgFontReplacment() = default;

void CDlgFontReplacment::SetDocument(CLabelsDoc* document) { document_ = document; }
