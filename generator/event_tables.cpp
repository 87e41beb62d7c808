// The event tables: written from the language's and the Office libraries' published
// reference of each object's events, with the parameters as the editor declares the handlers.
#include "generator/event_tables.h"

#include <iterator>

#include "core/text.h"

namespace stubsmith {

namespace {
// Each row is an event name and the parameter list that stands between the parentheses of its
// handler; an empty second string means no parameters. Long lists are split into adjacent
// literals, which the compiler joins with nothing between them, so the space before a break must
// stay: "Y As " and "Single" give "Y As Single". A parameter without ByVal goes by reference in
// VB, so a handler can write back, for instance to KeyAscii. Rows run alphabetically, here and in
// the tables below.
constexpr EventEntry kCommandButtonEvents[] = {
    {"Click", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
};
// The 24 rows are the 17 of the command button plus Change, DblClick, Validate and four Link
// events for DDE. Cancel is an Integer in LinkOpen but a Boolean in Validate. VB rejects a handler
// whose parameter types differ from those of the event, so the two spellings must not be evened
// out.
constexpr EventEntry kTextBoxEvents[] = {
    {"Change", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LinkClose", ""},
    {"LinkError", "LinkErr As Integer"},
    {"LinkNotify", ""},
    {"LinkOpen", "Cancel As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Validate", "Cancel As Boolean"},
};
// A label can't take the focus, so there are no GotFocus, LostFocus, key or Validate rows, and
// looking one of them up gives nullptr. It does share the four Link rows with the text box, since
// a label can show DDE data, and Change tells when its caption is altered.
constexpr EventEntry kLabelEvents[] = {
    {"Change", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"LinkClose", ""},
    {"LinkError", "LinkErr As Integer"},
    {"LinkNotify", ""},
    {"LinkOpen", "Cancel As Integer"},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
};
// The command button's rows plus Validate, whose by-reference Cancel lets the handler keep the
// focus on the control. There is no DblClick row, which is the one difference from the option
// button below; copying a row between these two lists would offer a handler that the control never
// calls.
constexpr EventEntry kCheckBoxEvents[] = {
    {"Click", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Validate", "Cancel As Boolean"},
};
// The check box's rows with DblClick added, 19 in all. The signatures shared with the other
// intrinsic controls are repeated in full in each array instead of being composed from a common
// part, so a correction to a shared event such as OLEDragOver has to be made in every table that
// has it.
constexpr EventEntry kOptionButtonEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Validate", "Cancel As Boolean"},
};
// With no focus of its own, a frame has only click, drag, mouse and OLE drag rows: the label's
// list without Change and the Link events. This is the VB frame; the MSForms frame has a table of
// its own further down, with other events and ByVal signatures.
constexpr EventEntry kFrameEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
};
// The option button's rows plus ItemCheck and Scroll, 21 in all. ItemCheck passes the position of
// the item whose check box was changed, as an Integer; it matters for lists in the check box
// style. Scroll comes without parameters, unlike the Scroll of the MSForms frame and user form.
constexpr EventEntry kListBoxEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"ItemCheck", "Item As Integer"},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// There are no MouseDown, MouseMove or MouseUp rows, although the list box has them; a combo box
// in VB doesn't raise them. DropDown stands here instead, raised as the list is about to open, and
// Change covers text typed into the edit part, while Click covers a choice from the list.
constexpr EventEntry kComboBoxEvents[] = {
    {"Change", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"DropDown", ""},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// The text box's 24 rows plus Paint and Resize, 26 in all, since a picture box is both a focusable
// control and a drawing surface and container. Resize takes no parameters here, in contrast to the
// OLE container's Resize, so the signature can't be deduced from the event name alone.
constexpr EventEntry kPictureBoxEvents[] = {
    {"Change", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LinkClose", ""},
    {"LinkError", "LinkErr As Integer"},
    {"LinkNotify", ""},
    {"LinkOpen", "Cancel As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Paint", ""},
    {"Resize", ""},
    {"Validate", "Cancel As Boolean"},
};
// Row for row the same as the frame's list: an image control can't take the focus either, so the
// focus, key and Validate events are left out. It has no Paint or Resize, which belong to the
// picture box. The two arrays are separate, so a change to one leaves the other as it was.
constexpr EventEntry kImageEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
};
// The event has the same name as the control type, so the default handler of a control called
// Timer1 is Timer1_Timer. The control isn't visible at run time, which is why no mouse, focus or
// drag rows appear.
constexpr EventEntry kTimerEvents[] = {
    {"Timer", ""},
};
// Neither mouse nor OLE drag rows are present. Scroll is raised repeatedly while the thumb is
// being dragged and Change once the value has settled, so both are listed although they look
// alike. Validate is there because a scroll bar can hold the focus.
constexpr EventEntry kHScrollBarEvents[] = {
    {"Change", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// The same ten rows as the horizontal bar, in an array of its own because VB treats the two as
// different control types. An edit to one list must be repeated in the other to keep them alike.
constexpr EventEntry kVScrollBarEvents[] = {
    {"Change", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// The scroll bars' ten rows plus the six OLE drag events. There is no Click or mouse row, as with
// the combo box that this control resembles; a newly selected drive is reported by Change, which
// is therefore also the event named for this type in kTables.
constexpr EventEntry kDriveListBoxEvents[] = {
    {"Change", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// The drive list's rows plus Click and the three mouse events, 20 in all. There is no DblClick
// row, while the file list below has one. Opening another folder is reported by Change; Click only
// tells that an entry was picked.
constexpr EventEntry kDirListBoxEvents[] = {
    {"Change", ""},
    {"Click", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// The list box's rows without ItemCheck but with PathChange and PatternChange, which are raised
// when code assigns a new folder or filter to the control. No Change row exists, in contrast to
// the drive and directory lists it is normally used with, so the event named for it in kTables is
// Click.
constexpr EventEntry kFileListBoxEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"PathChange", ""},
    {"PatternChange", ""},
    {"Scroll", ""},
    {"Validate", "Cancel As Boolean"},
};
// Validate has another signature here than on the other controls: Action says what caused the
// event and can be changed to cancel it, and Save tells whether bound data has changed. Copying
// the usual "Cancel As Boolean" row over it would give a handler that VB won't compile. Error is
// likewise special to this control in the VB tables, with two Integers, unlike the seven-parameter
// Error of MSForms.
constexpr EventEntry kDataEvents[] = {
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"Error", "DataErr As Integer, Response As Integer"},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Reposition", ""},
    {"Resize", ""},
    {"Validate", "Action As Integer, Save As Integer"},
};
// The table of the OLE container control, not of OLE dragging: it is without the OLECompleteDrag
// to OLEStartDrag rows that most visible VB controls have. Resize carries the new height and
// width, height first, and both are by reference so that the handler can adjust them. ObjectMove
// gives all four bounds, with Left and Top first.
constexpr EventEntry kOLEEvents[] = {
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"ObjectMove", "Left As Single, Top As Single, Width As Single, Height As Single"},
    {"Resize", "HeightNew As Single, WidthNew As Single"},
    {"Updated", "Code As Integer"},
    {"Validate", "Cancel As Boolean"},
};
// Handlers of a form are named Form_Load and so on, whatever the form itself is called, and the
// key in kTables is that fixed prefix. LinkExecute stands where the controls have LinkNotify, as a
// form is the source of a DDE conversation and receives commands. QueryUnload and Unload pass
// Cancel as an Integer, not as the Boolean of a control's Validate.
constexpr EventEntry kFormEvents[] = {
    {"Activate", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"Deactivate", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"Initialize", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LinkClose", ""},
    {"LinkError", "LinkErr As Integer"},
    {"LinkExecute", "CmdStr As String, Cancel As Integer"},
    {"LinkOpen", "Cancel As Integer"},
    {"Load", ""},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Paint", ""},
    {"QueryUnload", "Cancel As Integer, UnloadMode As Integer"},
    {"Resize", ""},
    {"Terminate", ""},
    {"Unload", "Cancel As Integer"},
};
// The form's 31 rows without GotFocus, LostFocus, the three key events and Paint, which leaves 25.
// Keyboard input goes to the child windows, and the MDI form offers no drawing surface of its own.
// The handler prefix is MDIForm, not Form, so the two types need separate keys in kTables as well
// as separate lists.
constexpr EventEntry kMDIFormEvents[] = {
    {"Activate", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"Deactivate", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"Initialize", ""},
    {"LinkClose", ""},
    {"LinkError", "LinkErr As Integer"},
    {"LinkExecute", "CmdStr As String, Cancel As Integer"},
    {"LinkOpen", "Cancel As Integer"},
    {"Load", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"QueryUnload", "Cancel As Integer, UnloadMode As Integer"},
    {"Resize", ""},
    {"Terminate", ""},
    {"Unload", "Cancel As Integer"},
};
// Neither event takes a parameter, so a class can't receive constructor arguments through
// Initialize. Handlers are written Class_Initialize and Class_Terminate in a class module of any
// name, which is why the key in kTables is the fixed word Class.
constexpr EventEntry kClassEvents[] = {
    {"Initialize", ""},
    {"Terminate", ""},
};
// Besides the usual input, drag and painting rows, these are the events of a control's own life in
// its container. InitProperties is for a newly placed instance, ReadProperties for one being
// restored and WriteProperties for one being saved. The last two share the PropBag parameter, and
// their handlers must agree on the property names. HitResult in HitTest goes by reference because
// it is the handler's answer.
constexpr EventEntry kUserControlEvents[] = {
    {"AccessKeyPress", "KeyAscii As Integer"},
    {"AmbientChanged", "PropertyName As String"},
    {"AsyncReadComplete", "AsyncProp As AsyncProperty"},
    {"AsyncReadProgress", "AsyncProp As AsyncProperty"},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"EnterFocus", ""},
    {"ExitFocus", ""},
    {"GetDataMember", "DataMember As String, Data As Object"},
    {"GotFocus", ""},
    {"Hide", ""},
    {"HitTest", "X As Single, Y As Single, HitResult As Integer"},
    {"Initialize", ""},
    {"InitProperties", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Paint", ""},
    {"ReadProperties", "PropBag As PropertyBag"},
    {"Resize", ""},
    {"Show", ""},
    {"Terminate", ""},
    {"WriteProperties", "PropBag As PropertyBag"},
};
// SelectionChanged is where a page loads the values of the selected controls, and ApplyChanges is
// where it writes them back; neither takes a parameter, as the controls are reached through the
// page itself. EditProperty names the property the page was opened for. There is no Resize row,
// and no property bag events as on the user control.
constexpr EventEntry kPropertyPageEvents[] = {
    {"ApplyChanges", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"EditProperty", "PropertyName As String"},
    {"GotFocus", ""},
    {"Initialize", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Paint", ""},
    {"SelectionChanged", ""},
    {"Terminate", ""},
};
// The user control's list without AccessKeyPress, AmbientChanged, GetDataMember and HitTest, but
// with Scroll added: 35 less 4 plus 1 gives 32. The property bag rows are kept, since a document
// is also saved and restored by its container. Those shared rows have the same signatures in both
// tables and should be changed together.
constexpr EventEntry kUserDocumentEvents[] = {
    {"AsyncReadComplete", "AsyncProp As AsyncProperty"},
    {"AsyncReadProgress", "AsyncProp As AsyncProperty"},
    {"Click", ""},
    {"DblClick", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"EnterFocus", ""},
    {"ExitFocus", ""},
    {"GotFocus", ""},
    {"Hide", ""},
    {"Initialize", ""},
    {"InitProperties", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"OLECompleteDrag", "Effect As Long"},
    {"OLEDragDrop",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single"},
    {"OLEDragOver",
     "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, Y As "
     "Single, State As Integer"},
    {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
    {"OLESetData", "Data As DataObject, DataFormat As Integer"},
    {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"},
    {"Paint", ""},
    {"ReadProperties", "PropBag As PropertyBag"},
    {"Resize", ""},
    {"Scroll", ""},
    {"Show", ""},
    {"Terminate", ""},
    {"WriteProperties", "PropBag As PropertyBag"},
};
// The events that the VB container adds to an ActiveX control placed on a form, whatever the
// control raises itself. This is no control type that a form file would name; the key Extender
// lets a caller fetch these five rows in addition to the control's own events. The signatures are
// those of the intrinsic controls.
constexpr EventEntry kExtenderEvents[] = {
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"LostFocus", ""},
    {"Validate", "Cancel As Boolean"},
};
// From here the signatures are those of MSForms, which differ from VB even for events of the same
// name: KeyDown has ByVal KeyCode As MSForms.ReturnInteger here and KeyCode As Integer there. The
// Return types are objects, so the handler answers by setting the value inside them, and ByVal
// still lets the answer out. Rows must therefore not be copied between the two families. Enter and
// Exit take the place of GotFocus and LostFocus.
constexpr EventEntry kMsCommandButtonEvents[] = {
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// There is no Click row: an MSForms text box doesn't raise that event, though the VB text box
// does. Of the update events, BeforeUpdate has a Cancel object that can hold back the new value,
// and AfterUpdate follows without parameters when the value has been accepted. DropButtonClick is
// shared only with the combo box.
constexpr EventEntry kMsTextBoxEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"DropButtonClick", ""},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The command button's rows without Enter, Exit and the three key events, as a label can't take
// the focus; 13 less 5 leaves 8. Error stays, because it reports faults in the control itself and
// doesn't depend on user input. Unlike the VB label there is no Change row and there are no Link
// rows.
constexpr EventEntry kMsLabelEvents[] = {
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The command button's rows plus AfterUpdate, BeforeUpdate and Change, 16 in all, because this
// control holds a value. Change and Click are both listed, as setting the value can raise the two
// of them; a generated handler for each would then run for a single user action.
constexpr EventEntry kMsCheckBoxEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The same 16 rows as the check box. Choosing one button of a group also clears another, so Change
// can be raised on the button that loses its mark as well, while Click belongs to the one that
// gains it. That difference is why both rows matter here.
constexpr EventEntry kMsOptionButtonEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// Again the check box's 16 rows. There is no intrinsic VB control of this kind, so the type
// appears in kTables only under its MSForms name, and a lookup of "ToggleButton" succeeds only
// when the caller passes msForms as true.
constexpr EventEntry kMsToggleButtonEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The check box's rows once more, so neither Scroll nor ItemCheck is offered, in contrast to the
// VB list box. A caller that moves a handler from one family to the other can't assume that the
// event exists under the same name and has to look it up in this table.
constexpr EventEntry kMsListBoxEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The rows of the MSForms list box plus DropButtonClick, which makes 17. The VB combo box calls
// the comparable event DropDown, so the names differ as well as the signatures. Mouse rows are
// present here, although the VB table for a combo box has none.
constexpr EventEntry kMsComboBoxEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"DropButtonClick", ""},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The command button's 13 rows plus AddControl, RemoveControl, Layout, Scroll and Zoom, which come
// from its role as a container. In Scroll the requested distances are plain Singles, while the
// actual ones are ReturnSingle objects that the handler can set. Zoom is the exception among the
// MSForms signatures here: Percent has no ByVal and must be left without it.
constexpr EventEntry kMsFrameEvents[] = {
    {"AddControl", "ByVal Control As MSForms.Control"},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"Layout", ""},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"RemoveControl", "ByVal Control As MSForms.Control"},
    {"Scroll",
     "ByVal ActionX As MSForms.fmScrollAction, ByVal ActionY As MSForms.fmScrollAction, ByVal "
     "RequestDx As Single, ByVal RequestDy As Single, ByVal ActualDx As MSForms.ReturnSingle, "
     "ByVal ActualDy As MSForms.ReturnSingle"},
    {"Zoom", "Percent As Integer"},
};
// Events that concern a single page start with ByVal Index As Long, the number of the page:
// AddControl, Click, DblClick, Layout and RemoveControl. That makes their signatures longer than
// those of the same events on the frame, so the frame's rows can't be reused. Change has no
// parameter, and its handler reads the control's Value to learn the current page.
constexpr EventEntry kMsMultiPageEvents[] = {
    {"AddControl", "ByVal Index As Long, ByVal Control As MSForms.Control"},
    {"Change", ""},
    {"Click", "ByVal Index As Long"},
    {"DblClick", "ByVal Index As Long, ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"Layout", "ByVal Index As Long"},
    {"RemoveControl", "ByVal Index As Long, ByVal Control As MSForms.Control"},
};
// The multi-page's rows without AddControl, Layout and RemoveControl, since a tab strip only shows
// tabs and contains no controls. Click and DblClick keep the leading Index, which here is the
// number of the tab. Change is without it, as on the multi-page, and is the event named for this
// type in kTables.
constexpr EventEntry kMsTabStripEvents[] = {
    {"Change", ""},
    {"Click", "ByVal Index As Long"},
    {"DblClick", "ByVal Index As Long, ByVal Cancel As MSForms.ReturnBoolean"},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
};
// One type serves both directions, unlike the VB pair of horizontal and vertical bars. There are
// no Click, mouse or drag rows. Scroll has no parameters here, although the frame's and the user
// form's Scroll in the same library carry six, so the name alone doesn't settle the signature.
constexpr EventEntry kMsScrollBarEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"Scroll", ""},
};
// The scroll bar's rows with SpinDown and SpinUp in place of Scroll, 11 in all. These two report
// which arrow was pressed, without any parameter, while Change reports that the value is
// different. At the end of the range an arrow press can leave the value as it was, so the rows
// don't stand in for each other.
constexpr EventEntry kMsSpinButtonEvents[] = {
    {"AfterUpdate", ""},
    {"BeforeUpdate", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Change", ""},
    {"Enter", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Exit", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"SpinDown", ""},
    {"SpinUp", ""},
};
// The same eight rows as the MSForms label, since an image can't take the focus either. Its name
// is also that of a VB control, and only the library prefix in kTables keeps the two apart; the
// DblClick here takes a Cancel object, where the VB one takes nothing.
constexpr EventEntry kMsImageEvents[] = {
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
};
// The frame's rows without Enter and Exit, plus the window's own events: 18 less 2 plus 6 gives
// 22. The life cycle differs from that of a VB form: Initialize and QueryClose stand here, where
// the VB form also has Load, QueryUnload and Unload. QueryClose passes both parameters by
// reference as Integers, not as ReturnBoolean objects, so that setting Cancel to a nonzero value
// keeps the form open. Handlers are always named UserForm_, not after the form.
constexpr EventEntry kUserFormEvents[] = {
    {"Activate", ""},
    {"AddControl", "ByVal Control As MSForms.Control"},
    {"BeforeDragOver",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Data As MSForms.DataObject, ByVal X As Single, "
     "ByVal Y As Single, ByVal DragState As MSForms.fmDragState, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"BeforeDropOrPaste",
     "ByVal Cancel As MSForms.ReturnBoolean, ByVal Action As MSForms.fmAction, ByVal Data As "
     "MSForms.DataObject, ByVal X As Single, ByVal Y As Single, ByVal Effect As "
     "MSForms.ReturnEffect, ByVal Shift As Integer"},
    {"Click", ""},
    {"DblClick", "ByVal Cancel As MSForms.ReturnBoolean"},
    {"Deactivate", ""},
    {"Error",
     "ByVal Number As Integer, ByVal Description As MSForms.ReturnString, ByVal SCode As Long, "
     "ByVal Source As String, ByVal HelpFile As String, ByVal HelpContext As Long, ByVal "
     "CancelDisplay As MSForms.ReturnBoolean"},
    {"Initialize", ""},
    {"KeyDown", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"KeyPress", "ByVal KeyAscii As MSForms.ReturnInteger"},
    {"KeyUp", "ByVal KeyCode As MSForms.ReturnInteger, ByVal Shift As Integer"},
    {"Layout", ""},
    {"MouseDown",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseMove",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"MouseUp",
     "ByVal Button As Integer, ByVal Shift As Integer, ByVal X As Single, ByVal Y As Single"},
    {"QueryClose", "Cancel As Integer, CloseMode As Integer"},
    {"RemoveControl", "ByVal Control As MSForms.Control"},
    {"Resize", ""},
    {"Scroll",
     "ByVal ActionX As MSForms.fmScrollAction, ByVal ActionY As MSForms.fmScrollAction, ByVal "
     "RequestDx As Single, ByVal RequestDy As Single, ByVal ActualDx As MSForms.ReturnSingle, "
     "ByVal ActualDy As MSForms.ReturnSingle"},
    {"Terminate", ""},
    {"Zoom", "Percent As Integer"},
};
// The Sheet events repeat those of a single worksheet for the whole workbook, with the sheet put
// first as ByVal Sh As Object: Change has only Target on the worksheet, while SheetChange has Sh
// and Target. Sh is an Object because a chart sheet can raise some of them too. In the Before
// events Cancel has no ByVal; adding it would change the signature and cut off the handler's
// answer.
constexpr EventEntry kWorkbookEvents[] = {
    {"Activate", ""},
    {"AddinInstall", ""},
    {"AddinUninstall", ""},
    {"AfterSave", "ByVal Success As Boolean"},
    {"BeforeClose", "Cancel As Boolean"},
    {"BeforePrint", "Cancel As Boolean"},
    {"BeforeSave", "ByVal SaveAsUI As Boolean, Cancel As Boolean"},
    {"Deactivate", ""},
    {"NewSheet", "ByVal Sh As Object"},
    {"Open", ""},
    {"SheetActivate", "ByVal Sh As Object"},
    {"SheetBeforeDoubleClick", "ByVal Sh As Object, ByVal Target As Range, Cancel As Boolean"},
    {"SheetBeforeRightClick", "ByVal Sh As Object, ByVal Target As Range, Cancel As Boolean"},
    {"SheetCalculate", "ByVal Sh As Object"},
    {"SheetChange", "ByVal Sh As Object, ByVal Target As Range"},
    {"SheetDeactivate", "ByVal Sh As Object"},
    {"SheetFollowHyperlink", "ByVal Sh As Object, ByVal Target As Hyperlink"},
    {"SheetSelectionChange", "ByVal Sh As Object, ByVal Target As Range"},
    {"WindowActivate", "ByVal Wn As Window"},
    {"WindowDeactivate", "ByVal Wn As Window"},
    {"WindowResize", "ByVal Wn As Window"},
};
// Types such as Range and Hyperlink are written without a library prefix, which works because
// these handlers live in an Excel project, where the Excel library is referenced. Only the two
// Before events can be cancelled, through a by-reference Cancel As Boolean. Target goes ByVal, so
// assigning another range to it in the handler has no effect on Excel.
constexpr EventEntry kWorksheetEvents[] = {
    {"Activate", ""},
    {"BeforeDoubleClick", "ByVal Target As Range, Cancel As Boolean"},
    {"BeforeRightClick", "ByVal Target As Range, Cancel As Boolean"},
    {"Calculate", ""},
    {"Change", "ByVal Target As Range"},
    {"Deactivate", ""},
    {"FollowHyperlink", "ByVal Target As Hyperlink"},
    {"PivotTableUpdate", "ByVal Target As PivotTable"},
    {"SelectionChange", "ByVal Target As Range"},
};
// The parameterless events of a Word document module. The event New is also a keyword of the
// language, which does no harm since it appears only as part of the handler name Document_New.
// Nothing can be cancelled here: Close has no parameter, unlike BeforeClose of the workbook.
constexpr EventEntry kDocumentEvents[] = {
    {"Close", ""},
    {"New", ""},
    {"Open", ""},
};

// A menu item raises Click alone, so its list holds one row. It is still an array, since kTables
// takes the events of every type in the same form and the lookup code needs no special case for
// small lists.
constexpr EventEntry kMenuEvents[] = {
    {"Click", ""},
};

// One row per type: the key, the event proposed for it by default, and its list. A default that
// isn't empty must also occur in the list beside it, as Validate does for VB.Data; nothing checks
// this at compile time. VB.Shape and VB.Line have an empty default and an empty list, so they are
// known types without events, which a caller can tell from an unknown type. The arrays must be
// defined above this point, and a new one is unreachable until it gets a row here.
constexpr EventTable kTables[] = {
    {"VB.Menu", "Click", kMenuEvents},
    {"VB.CommandButton", "Click", kCommandButtonEvents},
    {"VB.TextBox", "Change", kTextBoxEvents},
    {"VB.Label", "Click", kLabelEvents},
    {"VB.CheckBox", "Click", kCheckBoxEvents},
    {"VB.OptionButton", "Click", kOptionButtonEvents},
    {"VB.Frame", "DragDrop", kFrameEvents},
    {"VB.ListBox", "Click", kListBoxEvents},
    {"VB.ComboBox", "Change", kComboBoxEvents},
    {"VB.PictureBox", "Click", kPictureBoxEvents},
    {"VB.Image", "Click", kImageEvents},
    {"VB.Timer", "Timer", kTimerEvents},
    {"VB.HScrollBar", "Change", kHScrollBarEvents},
    {"VB.VScrollBar", "Change", kVScrollBarEvents},
    {"VB.DriveListBox", "Change", kDriveListBoxEvents},
    {"VB.DirListBox", "Change", kDirListBoxEvents},
    {"VB.FileListBox", "Click", kFileListBoxEvents},
    {"VB.Shape", "", {}},
    {"VB.Line", "", {}},
    {"VB.Data", "Validate", kDataEvents},
    {"VB.OLE", "Updated", kOLEEvents},
    {"Form", "Load", kFormEvents},
    {"MDIForm", "Load", kMDIFormEvents},
    {"Class", "Initialize", kClassEvents},
    {"UserControl", "Initialize", kUserControlEvents},
    {"PropertyPage", "SelectionChanged", kPropertyPageEvents},
    {"UserDocument", "Initialize", kUserDocumentEvents},
    {"Extender", "GotFocus", kExtenderEvents},
    {"MSForms.CommandButton", "Click", kMsCommandButtonEvents},
    {"MSForms.TextBox", "Change", kMsTextBoxEvents},
    {"MSForms.Label", "Click", kMsLabelEvents},
    {"MSForms.CheckBox", "Click", kMsCheckBoxEvents},
    {"MSForms.OptionButton", "Click", kMsOptionButtonEvents},
    {"MSForms.ToggleButton", "Click", kMsToggleButtonEvents},
    {"MSForms.ListBox", "Click", kMsListBoxEvents},
    {"MSForms.ComboBox", "Change", kMsComboBoxEvents},
    {"MSForms.Frame", "Click", kMsFrameEvents},
    {"MSForms.MultiPage", "Change", kMsMultiPageEvents},
    {"MSForms.TabStrip", "Change", kMsTabStripEvents},
    {"MSForms.ScrollBar", "Change", kMsScrollBarEvents},
    {"MSForms.SpinButton", "Change", kMsSpinButtonEvents},
    {"MSForms.Image", "Click", kMsImageEvents},
    {"UserForm", "Initialize", kUserFormEvents},
    {"Workbook", "Open", kWorkbookEvents},
    {"Worksheet", "SelectionChange", kWorksheetEvents},
    {"Document", "New", kDocumentEvents},
};

}  // namespace

// Answers whether this type has the event and with which signature. It looks only at the table's
// own rows: for an ActiveX control the container's events, such as Validate, have to be sought
// separately in the Extender table.
const EventEntry* EventTable::Find(std::string_view name) const {
    // The loop variable has to stay a reference, because the address of the row is handed out
    // below; with a copy it would point to a local that is gone after the return.
    for (const EventEntry& entry : events) {
        // VB ignores case in names, so "click" and "CLICK" both find Click, and the caller can
        // take the table's spelling from the returned row. Names must match in full. If a name
        // were entered twice, the upper row would win.
        if (EqualsIgnoringCase(entry.name, name)) return &entry;
    }
    // Reached for an unknown or empty name, and for any name when the type has no events, as with
    // VB.Line. Callers must test for null before they read the parameters.
    return nullptr;
}

// Finds the table for a type name. The flag decides how the MSForms rows are keyed: with it they
// answer to the bare name, as "TextBox", and without it to the full name, "MSForms.TextBox". Types
// of VB itself need their prefix either way, so "TextBox" without the flag finds nothing, while
// "VB.TextBox" finds the intrinsic control. Unprefixed keys such as UserForm or Workbook aren't
// affected by the flag.
const EventTable* FindEventTable(std::string_view type, bool msForms) {
    // Again by reference, since the address is returned. The rows are in static storage, so the
    // result stays valid for the whole run and the caller neither frees nor copies it.
    for (const EventTable& table : kTables) {
        // A view of the key, not the key itself: shortening it below moves only this local view
        // and leaves the row in kTables unchanged for the next call.
        std::string_view name = table.type;
        // 8 is the length of "MSForms." with its dot, so "MSForms.Frame" becomes "Frame". The test
        // for the prefix has to come first, as cutting 8 characters from "Workbook" would leave an
        // empty name. With the prefix gone, no two keys become equal, because the VB rows keep
        // theirs: asked for "Frame" with the flag set, the loop passes VB.Frame by and stops at
        // the MSForms row.
        if (msForms && name.starts_with("MSForms.")) name.remove_prefix(8);
        // Both sides are compared without regard to case, as in Find, so "vb.timer" gives the row
        // of VB.Timer. The match is on the whole name, hence "Form" doesn't stop at MDIForm or
        // UserForm.
        if (EqualsIgnoringCase(name, type)) return &table;
    }
    // Means that the type isn't in the list at all, for instance a third-party control. This
    // differs from a table found with no rows, where the type is known to raise nothing.
    return nullptr;
}

// Gives a view of the whole list in the order of kTables, without copying; it stays valid for the
// whole run. The keys come out unshortened, MSForms prefix included, so a caller that passes one
// back to FindEventTable must leave msForms false.
std::span<const EventTable> EventTables() { return kTables; }

}  // namespace stubsmith
