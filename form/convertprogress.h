// The progress window of an Access conversion: the table in hand and its
// record count so far, with a Cancel button.
#pragma once

#include "form/accessconvert.h"
#include "platform/text/CString.h"

#include <chrono>
#include <functional>
#include <memory>

class CWnd;
class wxProgressDialog;

class CConvertProgress : public CAccessConvertProgress {
public:
    explicit CConvertProgress(CWnd* pParent);
    ~CConvertProgress();
    CConvertProgress(const CConvertProgress&) = delete;
    CConvertProgress& operator=(const CConvertProgress&) = delete;

    // Called after each record; shows the count now and then. False once
    // the user has cancelled.
    bool Step(const CString& strTable, long nRecords, long nTableRecords) override;
    void Cancel() { m_bCancelled = true; }

    // Tests watch the conversion through this hook, called on every step.
    static std::function<void(CConvertProgress&, const CString&, long)> s_testHook;

private:
    void Show(const CString& strTable, long nRecords);

    CWnd* m_pParent;
    std::unique_ptr<wxProgressDialog> m_pDialog;
    std::chrono::steady_clock::time_point m_lastShown;
    bool m_bCancelled = false;
};
