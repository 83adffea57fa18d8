// Windows that record what the main view asked of them: arrival displays (counted while alive),
// chat windows, message display windows, the compose and peer-list dialogs and the tips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/window_factory.h"

namespace murex::test {

struct FakeArrival : ArrivalDisplay {
    // Keeps its own copy of the request, so the reference from Msg() holds as long as the display
    // does. The count goes up here and down in the destructor: two made and one destroyed leave 1.
    FakeArrival(const ArrivalRequest& s, int& alive) : request(s), alive_(alive) { ++alive_; }
    ~FakeArrival() override { --alive_; }
    const CMsg& Msg() const override { return request.msg; }
    ArrivalRequest request;

private:
    // Refers to the counter inside FakeWindows, which must therefore outlive the displays it made,
    // as their destructors write to it.
    int& alive_;
};

struct FakeChat : ChatWindow {
    explicit FakeChat(const CMsg& p) : pair(p) {}
    const CMsg& Pair() const override { return pair; }
    void AddLine(const std::string& label, const std::string& text) override
    {
        // Label and text become one string, so "bob" and "hi" are recorded as "bob:hi".
        lines.push_back(label + ":" + text);
    }
    void Focus() override { ++focused; }
    CMsg pair;
    std::vector<std::string> lines;
    int focused = 0;
};

struct FakeMessageWindow : MessageWindow {
    void ShowMessage() override { ++shown; }
    int shown = 0;
};

struct FakeCompose : ComposeDialog {
    void ShowWindow() override { ++shows; }
    void FocusControl(int control) override { focus = control; }
    void MoveTo(const WindowRect&) override {}
    void SetLayout(int mode) override { layout = mode; }
    void LoadQuotedText(bool quote) override { quoted = quote ? 1 : 0; }
    void UpdateControls() override { ++updates; }
    // The -1 in layout and quoted means not called yet, which keeps LoadQuotedText(false), stored
    // as 0, distinct from no call. Shows and updates add up, while the others keep just the last
    // value.
    int shows = 0, focus = 0, layout = -1, quoted = -1, updates = 0;
};

struct FakePeerList : PeerListDialog {
    bool HasWindow() const override { return open; }
    void Create() override { open = true; }
    void Destroy() override { open = false; }
    // Counted whether or not the list is open.
    void Rebuild() override { ++rebuilds; }
    bool open = false;
    int rebuilds = 0;
};

struct FakeWindows : WindowFactory {
    std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& request) override
    {
        // The copy stays after the display is gone, so requests holds all arrivals so far and
        // alive those still shown.
        requests.push_back(request);
        return std::make_unique<FakeArrival>(request, alive);
    }
    std::unique_ptr<ChatWindow> CreateChat(const CMsg& pair) override
    {
        return std::make_unique<FakeChat>(pair);
    }
    std::unique_ptr<MessageWindow> CreateMessageWindow() override
    {
        return std::make_unique<FakeMessageWindow>();
    }
    // The same member is handed out on each call, so its counts run on across uses of the dialog.
    ComposeDialog& Compose() override { return compose; }
    PeerListDialog& PeerList() override { return peers; }
    void CreatePhraseBar() override {}
    TipsOutcome RunTips(bool) override
    {
        ++tips;
        return tipsOutcome;
    }
    void RunSystemSettings() override {}
    void EditPhraseButtons() override {}

    int tips = 0;
    TipsOutcome tipsOutcome;
    std::vector<ArrivalRequest> requests;
    int alive = 0;
    FakeCompose compose;
    FakePeerList peers;
};

}  // namespace murex::test
