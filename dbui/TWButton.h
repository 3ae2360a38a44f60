#pragma once
// CTWButton: a category check box of the data-entry form. It never takes the keyboard focus, so
// a click leaves the focus in the field being edited. A left press or double-click toggles it at
// once and goes no further (the box never sees the click), and marks the record changed unless
// the document itself is filling the form.
#include <QCheckBox>

#include <string>

class CDBDocument;

class CTWButton : public QCheckBox {
    Q_OBJECT
public:
    explicit CTWButton(QWidget* parent = nullptr);

    void SetDocument(CDBDocument* document) { document_ = document; }
    CDBDocument* Document() const { return document_; }
    // The category's name (Windows-1252) as the box's text.
    void SetCategoryName(const std::string& name);

    int ControlId() const { return controlId_; }
    void SetControlId(int id) { controlId_ = id; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Toggles the box; true when the event was the left button's.
    bool ToggleOnLeftButton(QMouseEvent* event);

    CDBDocument* document_ = nullptr;
    int controlId_ = 0;
};
