// Objects that take commands and notifications through a message map.
//
// A class declares its map with DECLARE_MESSAGE_MAP() and defines it in its
// .cpp between BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP().
// Each entry stores a pointer to a member function (one field per handler
// signature, so no entry is ever called through a cast type); calling it through the
// object runs the most-derived override of a virtual handler, so a derived
// class replaces a handler by overriding it. The map of a class is chained to
// its base class's map, which is searched when the class's own has no entry.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/MfcTypes.h"

class CCmdTarget;
class CCmdUI;

typedef void (CCmdTarget::*AFX_PMSG)();
typedef void (CCmdTarget::*AFX_PMSG_NOTIFY)(NMHDR*, LRESULT*);
typedef void (CCmdTarget::*AFX_PMSG_MOUSE)(UINT, CPoint);
typedef void (CCmdTarget::*AFX_PMSG_RANGE)(UINT);
typedef void (CCmdTarget::*AFX_PMSG_UPDATE)(CCmdUI*);

// The handler signatures that maps know.
enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,     // void ()
    AfxSig_vNMHDR, // void (NMHDR*, LRESULT*)
    AfxSig_vwp,    // void (UINT, CPoint)
    AfxSig_vw,     // void (UINT): a command of a range, given its id
    AfxSig_vCmdUI, // void (CCmdUI*): a command's update handler
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_NOTIFY, WM_RBUTTONDOWN
    int nCode;     // notification or control code (BN_CLICKED, NM_CLICK, ...)
    UINT nID;      // control or command id
    UINT nLastID;  // last id of a range (same as nID for one id)
    AfxSig nSig;
    AFX_PMSG pfn;              // AfxSig_vv
    AFX_PMSG_NOTIFY pfnNotify; // AfxSig_vNMHDR
    AFX_PMSG_MOUSE pfnMouse;   // AfxSig_vwp
    AFX_PMSG_RANGE pfnRange;   // AfxSig_vw
    AFX_PMSG_UPDATE pfnUpdate; // AfxSig_vCmdUI
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
public:                                                                                            \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        typedef theClass ThisClass;                                                                \
        typedef baseClass TheBaseClass;                                                            \
        (void)sizeof(ThisClass);                                                                   \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr, nullptr, nullptr }                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND,                                                                                   \
     BN_CLICKED,                                                                                   \
     static_cast<UINT>(id),                                                                        \
     static_cast<UINT>(id),                                                                        \
     AfxSig_vv,                                                                                    \
     static_cast<AFX_PMSG>(memberFxn),                                                             \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr},

// The commands id to idLast, each given to the handler with its id.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND,                                                                                   \
     BN_CLICKED,                                                                                   \
     static_cast<UINT>(id),                                                                        \
     static_cast<UINT>(idLast),                                                                    \
     AfxSig_vw,                                                                                    \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     static_cast<AFX_PMSG_RANGE>(memberFxn),                                                       \
     nullptr},

// The update handler of command id: sets whether its menu item can be
// chosen and its mark, before the menu shows.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND,                                                                                   \
     CN_UPDATE_COMMAND_UI,                                                                         \
     static_cast<UINT>(id),                                                                        \
     static_cast<UINT>(id),                                                                        \
     AfxSig_vCmdUI,                                                                                \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     static_cast<AFX_PMSG_UPDATE>(memberFxn)},

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)

#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    {WM_NOTIFY,                                                                                    \
     static_cast<int>(wNotifyCode),                                                                \
     static_cast<UINT>(id),                                                                        \
     static_cast<UINT>(id),                                                                        \
     AfxSig_vNMHDR,                                                                                \
     nullptr,                                                                                      \
     static_cast<AFX_PMSG_NOTIFY>(memberFxn),                                                      \
     nullptr,                                                                                      \
     nullptr,                                                                                      \
     nullptr},

#define ON_WM_RBUTTONDOWN()                                                                        \
    {WM_RBUTTONDOWN, 0,       0,       0,                                                          \
     AfxSig_vwp,     nullptr, nullptr, static_cast<AFX_PMSG_MOUSE>(&ThisClass::OnRButtonDown),     \
     nullptr,        nullptr},

class CCmdTarget : public CObject {
public:
    CCmdTarget();
    ~CCmdTarget() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    // Runs the command entry (ON_COMMAND / ON_BN_CLICKED, ON_COMMAND_RANGE)
    // for nID found in this object's map chain; with nCode
    // CN_UPDATE_COMMAND_UI its update entry (ON_UPDATE_COMMAND_UI), given
    // pCmdUI. Returns TRUE when an entry handled it. Windows of the
    // framework override it to route further (view, document, frame,
    // application).
    virtual BOOL OnCmdMsg(UINT nID, int nCode = BN_CLICKED, CCmdUI* pCmdUI = nullptr);

    // Runs the ON_NOTIFY entry for (pHdr->idFrom, pHdr->code) of this
    // object's map chain; *pResult is the handler's result slot (0 when no
    // entry or the handler leaves it). Returns TRUE when an entry ran.
    BOOL DispatchNotify(NMHDR* pHdr, LRESULT* pResult);

    // Runs the ON_WM_RBUTTONDOWN entry of the map chain. TRUE when found.
    BOOL DispatchRButtonDown(UINT nFlags, CPoint point);

    // True when the map chain has an entry for the command.
    BOOL HasCommandHandler(UINT nID) const;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    const AFX_MSGMAP_ENTRY* FindEntry(UINT nMessage, int nCode, UINT nID) const;
};
