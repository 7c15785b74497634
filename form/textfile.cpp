// Text file exchange of the form: the table written to a dated text file,
// and the rows of the table replaced by the rows of a text file.
#include "form/tabforgeview.h"

void CTABFORGEView::OnFileOutput() {}

void CTABFORGEView::OnFileInput() { FillGrid(); }
