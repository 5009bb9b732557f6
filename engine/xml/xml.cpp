/*
 * Parses XML text with pugixml into a tree held on the heap and answers queries through Node, a
 * bare pointer into that tree. Document::Parse builds the new tree aside, checks the rules pugixml
 * does not enforce and stores it only when both steps succeed. Both SelectNodes methods end in
 * Select, which runs the XPath query and turns exceptions into an error string. Wrap and
 * internal_object convert between the stored pointer and pugixml's handle, so the header needs
 * only forward declarations.
 */
#include "engine/xml/xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <new>

namespace eng::xml {

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

// Recurses so that text keeps its place among child elements: <a>x<b>y</b>z</a> gives "xyz".
// Comments contribute nothing, and parse_default has already dropped text nodes made of whitespace
// alone.
void AppendText(const pugi::xml_node& n, std::string& out) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        const auto t = c.type();
        if (t == pugi::node_pcdata || t == pugi::node_cdata)
            out += c.value();
        else if (t == pugi::node_element)
            AppendText(c, out);
    }
}

std::vector<Node> Select(const pugi::xml_node& context, std::string_view path, std::string* error) {
    std::vector<Node> out;
    if (!context) return out;
    try {
        // xpath_query takes a zero-terminated string, which a string_view does not promise, hence
        // the copy.
        const std::string query(path);
        pugi::xpath_query q(query.c_str());
        // A bad path ends here only when pugixml is built without exceptions; otherwise the
        // constructor throws and the last handler below reports it.
        if (!q) {
            if (error) *error = std::string("bad element path '") + query + "': " + q.result().description();
            return out;
        }
        // "count(game)" is valid XPath but yields a number, so it is refused here.
        if (q.return_type() != pugi::xpath_type_node_set) {
            if (error) *error = "element path '" + query + "' does not select nodes";
            return out;
        }
        const pugi::xpath_node_set set = q.evaluate_node_set(context);
        out.reserve(set.size());
        for (const pugi::xpath_node& x : set) {
            // A path such as "game/@id" selects attributes, whose node() is null; they are skipped
            // without an error.
            if (x.node()) out.emplace_back(x.node().internal_object());
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        if (error) *error = "out of memory evaluating '" + std::string(path) + "'";
    } catch (const std::exception& e) {
        out.clear();
        if (error) *error = std::string("bad element path '") + std::string(path) + "': " + e.what();
    }
    return out;
}

// Well-formedness rules pugixml leaves to the caller: one root element, no attribute twice.
// (Stray text outside the root element is dropped by the parser and goes unnoticed.)
bool CheckStructure(const pugi::xml_document& doc, std::string& error) {
    int roots = 0;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) ++roots;
    }
    if (roots != 1) {
        error = roots == 0 ? "XML has no root element" : "malformed XML: more than one root element";
        return false;
    }
    // An explicit stack keeps deep nesting off the call stack.
    std::vector<pugi::xml_node> stack{doc.document_element()};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            // Starting b after a compares each pair once. Names compare by exact bytes, so id and
            // ID may stand together.
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
                if (std::string_view(a.name()) == b.name()) {
                    error = std::string("malformed XML: attribute '") + a.name() + "' twice in <" + n.name() +
                            ">";
                    return false;
                }
            }
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) stack.push_back(c);
        }
    }
    return true;
}

}  // namespace

std::string Node::name() const {
    return n_ ? Wrap(n_).name() : std::string();
}

bool Node::HasAttribute(std::string_view name) const {
    return Attribute(name).has_value();
}

std::optional<std::string> Node::Attribute(std::string_view name) const {
    if (!n_) return std::nullopt;
    for (pugi::xml_attribute a = Wrap(n_).first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name()) return std::string(a.value());
    }
    return std::nullopt;
}

Node Node::Child(std::string_view name) const {
    if (!n_) return Node();
    for (pugi::xml_node c = Wrap(n_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && name == c.name()) return Node(c.internal_object());
    }
    return Node();
}

std::string Node::Text() const {
    std::string out;
    if (n_) AppendText(Wrap(n_), out);
    return out;
}

std::vector<Node> Node::SelectNodes(std::string_view path, std::string* error) const {
    return Select(Wrap(n_), path, error);
}

// Defined here, where xml_document is complete, because unique_ptr must be able to delete it.
Document::Document() = default;
Document::~Document() = default;
// The tree itself does not move, so Nodes taken from the source stay valid under the new owner.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::Parse(std::string_view text, std::string& error) {
    // Dropped before parsing: earlier Nodes become invalid even when the new text is refused.
    doc_.reset();
    try {
        auto doc = std::make_unique<pugi::xml_document>();
        // parse_default minus nothing: DOCTYPE is skipped, never interpreted.
        const pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), pugi::parse_default);
        if (!r) {
            const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, r.offset));
            const std::size_t upTo = std::min(offset, text.size());
            const auto line =
                1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
            error = "malformed XML at line " + std::to_string(line) + ": " + r.description();
            return false;
        }
        if (!CheckStructure(*doc, error)) return false;
        doc_ = std::move(doc);
        return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory reading XML";
    } catch (const std::exception& e) {
        error = std::string("cannot read XML: ") + e.what();
    }
    return false;
}

bool Document::empty() const {
    return !doc_;
}

Node Document::root() const {
    return doc_ ? Node(doc_->document_element().internal_object()) : Node();
}

std::vector<Node> Document::SelectNodes(std::string_view path, std::string* error) const {
    if (!doc_) return {};
    return Select(*doc_, path, error);
}

}  // namespace eng::xml
