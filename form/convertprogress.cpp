/*
 * Shows the Access conversion's progress in a wx progress dialog that pulses, made on the first
 * display and updated at most every 100 ms. Step runs once per record and returns false after Show
 * sees the abort button, which stops the conversion. s_testHook lets tests watch each step.
 */
#include "form/convertprogress.h"

#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/Mfc.h"
#include "platform/mfc/WxText.h"

#include <wx/progdlg.h>

std::function<void(CConvertProgress&, const CString&, long)> CConvertProgress::s_testHook;

namespace {
constexpr auto kShowEvery = std::chrono::milliseconds(100);
}

CConvertProgress::CConvertProgress(CWnd* pParent)
    : m_pParent(pParent), m_lastShown(std::chrono::steady_clock::now()) {}

CConvertProgress::~CConvertProgress() = default;

// The per-table total goes unused because the dialog only pulses.
bool CConvertProgress::Step(const CString& strTable, long nRecords, long /*nTableRecords*/) {
    if (s_testHook)
        s_testHook(*this, strTable, nRecords);
    // The clock is read every 256 records only, so the copy stays fast.
    if ((nRecords & 0xFF) == 0 || nRecords == 1) {
        auto now = std::chrono::steady_clock::now();
        // m_lastShown starts at construction, so the dialog first appears only once 100 ms have
        // passed.
        if (now - m_lastShown >= kShowEvery) {
            m_lastShown = now;
            Show(strTable, nRecords);
        }
    }
    return !m_bCancelled;
}

void CConvertProgress::Show(const CString& strTable, long nRecords) {
    CString strText;
    strText.Format("%s: %ld 件", strTable.GetString(), nRecords);
    if (!m_pDialog) {
        AfxLoadToolkitTexts();
        m_pDialog = std::make_unique<wxProgressDialog>(
            ToWx("アクセス変換"), ToWx(strText), 100, m_pParent ? m_pParent->GetWx() : nullptr,
            wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
    }
    // Pulse is false once abort is pressed, and the flag then stays set for every later Step.
    if (!m_pDialog->Pulse(ToWx(strText)))
        m_bCancelled = true;
}
