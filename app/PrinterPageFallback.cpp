#include "app/LabelsApp.h"

// Without a printer: a Letter page with the usual printable area.
bool CLabelsApp::GetPrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes)
{
    if (paper) *paper = plat::Size{612, 792};
    if (printable) *printable = plat::Rect{31, 30, 583, 760};
    if (xRes) *xRes = 72;
    if (yRes) *yRes = 72;
    return false;
}
