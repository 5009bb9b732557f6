#pragma once
// XML documents read by element paths (XPath 1.0, as "games/game" or "/promo/item[@id='2']").
// A thin layer over pugixml that never throws: malformed text, a bad path or running out of
// memory are reported as failures. No DTD processing and no external entities, so a document
// from the network cannot reach files or expand without bound; only the five predefined and
// numeric character references are decoded.
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace eng::xml {

// Reads `text` as a decimal integer of type T: optional surrounding spaces, an optional sign,
// digits only. nullopt when it is not decimal or does not fit T ("70000" for int16_t).
template <class T>
std::optional<T> ParseDecimal(std::string_view text) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(v);
}

// A view of one element (or the document itself). Valid while its Document lives and is not
// parsed again. A default Node is empty: every query on it returns nothing.
class Node {
public:
    Node() = default;
    explicit Node(pugi::xml_node_struct* n) : n_(n) {}
    explicit operator bool() const { return n_ != nullptr; }

    std::string name() const;
    bool HasAttribute(std::string_view name) const;
    // The attribute's value; nullopt when absent. Names are case-sensitive.
    std::optional<std::string> Attribute(std::string_view name) const;
    // The attribute as a decimal integer that fits T; nullopt when absent or not such a number.
    template <class T>
    std::optional<T> IntAttribute(std::string_view name) const {
        auto v = Attribute(name);
        return v ? ParseDecimal<T>(*v) : std::nullopt;
    }
    // The first child element named `name`; empty when there is none.
    Node Child(std::string_view name) const;
    // The whole text content: every text and CDATA node below this one, in document order.
    std::string Text() const;
    // The elements the path selects, in document order, with this node as context. An invalid
    // path yields nothing and, when `error` is given, a description.
    std::vector<Node> SelectNodes(std::string_view path, std::string* error = nullptr) const;

private:
    pugi::xml_node_struct* n_ = nullptr;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Parses `text` (UTF-8 or with a byte-order mark). Returns false and sets `error` (with the
    // line number) when it is not well-formed or has no root element; the document is then empty.
    bool Parse(std::string_view text, std::string& error);
    bool empty() const;
    // The root element; empty when nothing was parsed.
    Node root() const;
    // As Node::SelectNodes from the document node: "games/game" and "/games/game" both work.
    std::vector<Node> SelectNodes(std::string_view path, std::string* error = nullptr) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace eng::xml
