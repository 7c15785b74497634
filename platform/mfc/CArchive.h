// The stream a document is stored to or loaded from: a byte buffer that the
// framework writes to the file (storing) or fills from it (loading).
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <string>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    explicit CArchive(Mode nMode);

    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }

    void Write(const void* lpBuf, UINT nMax);
    // Reads up to nMax bytes; returns the count read.
    UINT Read(void* lpBuf, UINT nMax);

    // The bytes stored, or the bytes to load.
    std::string m_strBuffer;

private:
    Mode m_nMode;
    size_t m_nReadPos = 0;
};
