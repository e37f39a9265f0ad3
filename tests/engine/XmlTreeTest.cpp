// Our XML tree: what it prints, what it reads back, and the text it refuses.
#include "engine/xml/TiXmlDeclaration.h"
#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "engine/xml/TiXmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string everyByte()
{
    // Byte 0 is left out because attributes and text are read back as C strings, which end at the
    // first NUL.
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}
} // namespace

TEST(XmlTree, PrintsMixedContentAndEmptyElementsAsPresetFilesAlwaysHad)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("A");
    doc.LinkEndChild(root);
    root->SetAttribute("s", "it's");
    root->SetAttribute("q", "say \"hi\"");
    // Setting an existing name replaces its value but keeps its position, so s still prints before
    // q. A value containing double quotes is printed in single quotes, with the quotes inside also
    // escaped.
    root->SetAttribute("s", "kept in place");
    auto* mixed = new TiXmlElement("B");
    root->LinkEndChild(mixed);
    mixed->LinkEndChild(new TiXmlText("t1"));
    mixed->LinkEndChild(new TiXmlElement("C"));
    mixed->LinkEndChild(new TiXmlText("t2 <&>"));
    // LinkEndChild returns the linked child, so the second call adds the text to D. Even an empty
    // text counts as content: D prints as a pair of tags, while C, which has no child, prints as a
    // single one.
    root->LinkEndChild(new TiXmlElement("D"))->LinkEndChild(new TiXmlText(""));
    EXPECT_EQ(doc.Print(), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                           "<A s=\"kept in place\" q='say &quot;hi&quot;'>\n"
                           "    <B>t1\n"
                           "        <C />t2 &lt;&amp;&gt;\n"
                           "    </B>\n"
                           "    <D></D>\n"
                           "</A>\n");
}

TEST(XmlTree, EveryByteOfAnAttributeOrTextReadsBackAsWritten)
{
    TiXmlDocument doc;
    auto* e = new TiXmlElement("E");
    doc.LinkEndChild(e);
    e->SetAttribute("all", everyByte());
    e->LinkEndChild(new TiXmlText(everyByte()));
    const std::string text = doc.Print();
    EXPECT_NE(text.find("&#x01;&#x02;"), std::string::npos) << "control characters become entities";

    TiXmlDocument back;
    ASSERT_TRUE(back.Parse(text)) << back.ErrorDesc();
    const TiXmlElement* read = back.RootElement();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Attribute("all"), everyByte());
    ASSERT_NE(read->GetText(), nullptr);
    EXPECT_EQ(read->GetText(), everyByte());
    // Printing the tree just read must give the same text again, so repeated loading and saving
    // does not add another layer of escaping.
    EXPECT_EQ(back.Print(), text);
}

TEST(XmlTree, ReadingKeepsEveryNodeWithItsLine)
{
    TiXmlDocument doc;
    ASSERT_TRUE(doc.Parse("<?xml version=\"1.0\"?>\n<!-- note -->\n<R>\n  <S a=\"1\"/>\n  text <T/></R>"));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Value(), "R");
    EXPECT_EQ(root->Row(), 3);
    const TiXmlElement* s = root->FirstChildElement("S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Row(), 4);
    EXPECT_STREQ(s->Attribute("a"), "1");
    EXPECT_EQ(s->Attribute("b"), nullptr);
    ASSERT_NE(s->NextSibling(), nullptr);
    EXPECT_EQ(s->NextSibling()->type(), TiXmlNode::Type::Text) << "text between elements is a node";
    EXPECT_NE(s->NextSiblingElement("T"), nullptr);
    EXPECT_EQ(doc.FirstChild()->type(), TiXmlNode::Type::Unknown) << "the declaration as read";
    EXPECT_EQ(doc.FirstChild()->NextSibling()->type(), TiXmlNode::Type::Unknown) << "the comment";

    const TiXmlDocument copy(doc);
    EXPECT_EQ(copy.Print(), doc.Print());
    // A copy builds nodes of its own. Sharing them would leave two documents responsible for one
    // tree.
    EXPECT_NE(copy.RootElement(), doc.RootElement());
}

TEST(XmlTree, TextThatIsNotAWholeDocumentIsRefusedWithAReason)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The NUL case passes its length, 8, because a plain C string would end after the first tag.
    // The 200 levels are correctly closed, so depth alone must cause that refusal, whereas the
    // 100000 open tags show that parsing gives up early instead of recursing all the way down.
    const Case cases[] = {
        {"empty", ""},
        {"ends inside a multi-byte character", "<a>\xF4"},
        {"ends inside an attribute", "<TambrelPreset name=\"\xF4"},
        {"ends inside a name", "<TambrelPreset><Fx descriptor"},
        {"unclosed", "<TambrelPreset><Fxs>"},
        {"mismatched", "<a></b>"},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>"},
        {"a NUL inside", std::string("<a>\0</a>", 8)},
        {"nested too deep", repeated("<a>", 100000)},
        {"nested too deep, well-formed", repeated("<a>", 200) + repeated("</a>", 200)},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument doc;
        // The document starts with an element in it, so finding it empty afterwards proves that a
        // failed parse also drops the former tree.
        doc.LinkEndChild(new TiXmlElement("old"));
        EXPECT_FALSE(doc.Parse(c.text)) << c.what;
        EXPECT_TRUE(doc.Error()) << c.what;
        EXPECT_STRNE(doc.ErrorDesc(), "") << c.what;
        EXPECT_EQ(doc.FirstChild(), nullptr) << c.what << ": a refused text leaves the document empty";
    }
    TiXmlDocument doc;
    EXPECT_FALSE(doc.Parse(nullptr, 0));
    const std::string huge(TiXmlDocument::kMaxBytes + 1, ' ');
    EXPECT_FALSE(doc.Parse(huge));
    // Blanks alone are no document either, so the message is checked to make sure the size limit
    // was the cause. The text is exactly one byte over it.
    EXPECT_NE(std::string(doc.ErrorDesc()).find("larger than"), std::string::npos);
    EXPECT_TRUE(doc.Parse("<ok/>")) << "the document reads again after a refusal";
    EXPECT_FALSE(doc.Error());
}

TEST(XmlTree, ANodeHasOneParent)
{
    TiXmlElement a("a");
    TiXmlElement b("b");
    auto* child = new TiXmlElement("c");
    EXPECT_EQ(a.LinkEndChild(child), child);
    // A refused call must leave its argument alone: the child still belongs to a, and both a and b
    // live on the stack, so a delete here would corrupt memory.
    EXPECT_EQ(b.LinkEndChild(child), nullptr) << "already linked";
    EXPECT_EQ(b.LinkEndChild(nullptr), nullptr);
    EXPECT_EQ(a.LinkEndChild(&a), nullptr);
    // Accepting this would close a ring between a and its child, and walking or destroying the
    // tree would not come to an end.
    EXPECT_EQ(child->LinkEndChild(&a), nullptr) << "an ancestor";
    EXPECT_EQ(b.FirstChild(), nullptr);
    EXPECT_EQ(child->Parent(), &a);
}
