#pragma once
// The label document template (129): CLabelsDoc in a CChildFrame with a CLabelsView, the label
// menu bar and the document string of string 129.
class CLabelsApp;

void AddLabelDocTemplate(CLabelsApp& app);
