// Reading a form from its text description.
#include "Registry.h"
#include "TestForm.h"

namespace {

class FormReaderTest : public ApplicationFixture {};

// Nested components follow their container directly, as Label1 and btHomePage follow gbAbout. All
// of them are listed by the form, however deep they are, so the nesting shows only in Parent and
// in the native parent window.
TEST_F(FormReaderTest, ComponentsAreCreatedInStoredOrderWithTheirParents) {
    TformTest* form = CreateMainForm();
    std::vector<std::string> names;
    for (TComponent* c : form->Components()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"gbAbout", "Label1", "btHomePage", "memoContent", "btOpen",
                                               "cbClipboard", "btExit", "amMain", "actOpen", "actExit",
                                               "actClipboard", "actHomePage", "pmTray", "Open1",
                                               "MonitorClipboard1", "ApplicationEvents", "XPManifest"}));
    EXPECT_EQ(form->Name(), "formTest");
    EXPECT_EQ(form->Label1->Parent(), form->gbAbout);
    EXPECT_EQ(form->btHomePage->Parent(), form->gbAbout);
    EXPECT_EQ(form->btOpen->Parent(), form);
    EXPECT_EQ(GetParent(form->Label1->Handle()), form->gbAbout->Handle());
    EXPECT_EQ(form->pmTray->Items().size(), 2u);
}

TEST_F(FormReaderTest, ReferencesAreResolvedAfterReadingWhileStillLoading) {
    TformTest* form = CreateMainForm();
    // Bound to actions described further down: the buttons without a caption show the
    // action's, those with a stored caption keep it.
    const struct {
        TControl* Control;
        const char* Caption;
    } cases[] = {{form->btOpen, "&Open"},
                 {form->btExit, "E&xit"},
                 {form->cbClipboard, "Clipboard"},
                 {form->btHomePage, "www.example.test"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.Control->Caption(), c.Caption) << c.Control->Name();
        EXPECT_EQ(WindowText(c.Control->Handle()), c.Caption) << c.Control->Name();
    }
    EXPECT_EQ(form->Created, 1);
    EXPECT_FALSE(form->LoadingSeenByCreate);
    for (TComponent* c : form->Components()) EXPECT_FALSE(c->Loading()) << c->Name();
    EXPECT_EQ(form->btOpen->Hint(), "Open|Opens an existing file");
    EXPECT_EQ(form->actOpen->ShortCut(), 16463);
}

TEST_F(FormReaderTest, WrongNamesFailWithAClearMessage) {
    const struct {
        const char* Find;
        const char* Replace;
        std::vector<std::string> MessageParts;
    } cases[] = {
        {"memoContent: TMemo", "memoContent: TMemmo", {"Class TMemmo not found", "memoContent", "line 40"}},
        {"    Flat = True\n    end\n  end", "    Flatt = True\n    end\n  end", {"btHomePage.Flatt", "Property Flatt does not exist"}},
        {"OnExecute = actOpenExecute", "OnExecute = actOpenExec", {"actOpen.OnExecute", "Handler actOpenExec not found"}},
        {"Action = actOpen\n", "Action = actOpn\n", {"btOpen.Action", "Component actOpn not found"}},
        {"Action = actClipboard\n    Caption", "Action = memoContent\n    Caption", {"cbClipboard.Action", "wrong class"}},
        {"OnClose = FormClose", "OnClose = FormCreate", {"formTest.OnClose", "FormCreate does not fit"}},
        {"Caption = 'Test Form'", "Caption = 12", {"formTest.Caption", "Invalid property value"}},
        {"Anchors = [akLeft, akTop, akRight, akBottom]", "Anchors = [akLeft, akTop, akBotom]", {"Unknown anchor akBotom"}},
        {"object btExit: TSpeedButton", "object btOpen: TSpeedButton", {"btOpen already exists"}},
        {"  object XPManifest: TXPManifest\n  end\n", "  object XPManifest: TXPManifest\n", {"expected"}},
        {"object Open1: TMenuItem", "object Open1: TAction", {"pmTray cannot hold a TAction"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Replace);
        std::string description = KTestDescription;
        const size_t at = description.find(c.Find);
        // Without this check a row whose search text has gone from the description would fail with
        // an unrelated error from replace.
        ASSERT_NE(at, std::string::npos);
        description.replace(at, std::string(c.Find).size(), c.Replace);
        std::string message;
        try {
            // The constructor is expected to throw, and then the language frees the memory. If it
            // succeeds, message stays empty and the assertion below reports it.
            new TformTest(FApplication.get(), description);
        } catch (const Exception& e) {
            message = e.Message();
        }
        ASSERT_FALSE(message.empty()) << "no error";
        for (const std::string& part : c.MessageParts) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
    EXPECT_TRUE(FApplication->Components().empty());  // nothing half-built is left behind
}

// The description remains valid with pmTray renamed, so reading succeeds up to the point where the
// form looks for the component its pmTray field needs.
TEST_F(FormReaderTest, FieldWithoutAComponentFails) {
    std::string description = KTestDescription;
    description.replace(description.find("object pmTray"), 13, "object pmOther");
    try {
        new TformTest(FApplication.get(), description);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.Message()).find("pmTray not found"), std::string::npos) << e.Message();
    }
}

TEST_F(FormReaderTest, StringsSetsListsAndCodes) {
    std::string description = KTestDescription;
    description.replace(description.find("'A notice line'"), 15, "'It''s'#9'ok' +\n        ' joined'");
    description.replace(description.find("    TabOrder = 1\n"), 18,
                        "    TabOrder = 1\n    Lines.Strings = (\n      'first'\n      'second')\n");
    auto* form = new TformTest(FApplication.get(), description);
    EXPECT_EQ(form->Label1->Caption(), "It's\tok joined");
    EXPECT_EQ(form->memoContent->Text(), L"first\r\nsecond");
}

class TRegistered : public TComponent {
public:
    using TComponent::TComponent;
    // Handles its own property and passes other names to the base class, so that inherited
    // properties keep working.
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override {
        if (name != "Data") return TComponent::SetProperty(name, value, reader);
        Data = value.AsBinary();
        return true;
    }
    std::vector<unsigned char> Data;
};

TEST_F(FormReaderTest, OtherFoldersRegisterTheirClassesAndBinaryDataIsRead) {
    // Has to come before the form is read, because the reader finds classes by name and fails on
    // an unknown one.
    RegisterComponentClass<TRegistered>("TRegistered");
    std::string description = KTestDescription;
    // A length of 0 makes replace insert the text in front of XPManifest. The hex digits may be
    // split over lines and may be lower case: 00FF10 and a0 give four bytes.
    description.replace(description.find("  object XPManifest"), 0,
                        "  object extra: TRegistered\n    Data = {\n      00FF10\n      a0}\n  end\n");
    auto* form = new TformTest(FApplication.get(), description);
    // The form has no field for this component, so it is looked up by name; the cast proves that
    // the registered class was created.
    auto* extra = dynamic_cast<TRegistered*>(form->FindComponent("extra"));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Data, (std::vector<unsigned char>{0x00, 0xFF, 0x10, 0xA0}));
}

}  // namespace
