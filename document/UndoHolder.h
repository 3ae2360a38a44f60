#pragma once
// What can hold a label document's current undo record (the drawing tools): when another
// holder takes over, the old one is told to drop its record.
class UndoHolder {
public:
    virtual ~UndoHolder() = default;
    virtual void ClearUndo() = 0;
};
