// The baseline of idle_rss_extra_mb: a bare wxWidgets program with one
// empty frame, nothing else.
#include <wx/wx.h>

class BareApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareApp);
