// The line store of a scribble log: every line's bytes one after another in one buffer, with the
// offset where each line ends. A month's log is tens of thousands of short lines (a pen stroke is a
// line a point); kept this way they cost no allocation each, load from a file in one pass and are
// read as views into the buffer.
#pragma once

#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class ScribbleLines {
public:
    using value_type = std::string_view;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using const_reference = std::string_view;

    // Reads the lines as views, which stay valid until the store next changes.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const ScribbleLines* lines, size_t index) : m_lines(lines), m_index(index) {}
        std::string_view operator*() const { return (*m_lines)[m_index]; }
        std::string_view operator[](difference_type n) const {
            return (*m_lines)[static_cast<size_t>(static_cast<difference_type>(m_index) + n)];
        }
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
        const_iterator& operator--() { --m_index; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --m_index; return old; }
        const_iterator& operator+=(difference_type n) {
            m_index = static_cast<size_t>(static_cast<difference_type>(m_index) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

    private:
        const ScribbleLines* m_lines = nullptr;
        size_t m_index = 0;
    };
    using iterator = const_iterator;

    ScribbleLines() = default;
    ScribbleLines(std::initializer_list<std::string_view> lines) {
        m_ends.reserve(lines.size());
        for (std::string_view line : lines) push_back(line);
    }
    // The lines first..last of another store (or any range of lines).
    template <class It>
    ScribbleLines(It first, It last) {
        for (; first != last; ++first) push_back(*first);
    }

    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](size_t i) const {
        assert(i < m_ends.size());
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return {m_bytes.data() + begin, m_ends[i] - begin};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[m_ends.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_ends.size()}; }

    // Appends a line (which holds no line end); the text may be a line of this store.
    void push_back(std::string_view line) {
        m_bytes.append(line.data(), line.size());
        m_ends.push_back(m_bytes.size());
    }
    void emplace_back(std::string_view line) { push_back(line); }
    void emplace_back(const char* text, size_t size) { push_back(std::string_view(text, size)); }
    // Appends the lines first..last (exclusive) of another store.
    void append(const ScribbleLines& other, size_t first, size_t last);
    void pop_back() {
        assert(!m_ends.empty());
        m_ends.pop_back();
        m_bytes.resize(m_ends.empty() ? 0 : m_ends.back());
    }
    // Keeps the first `count` lines, or adds empty lines up to that many.
    void resize(size_t count);
    void clear() {
        m_bytes.clear();
        m_ends.clear();
    }
    // Room for `lines` lines holding `bytes` bytes in all.
    void reserve(size_t lines, size_t bytes = 0) {
        m_ends.reserve(lines);
        m_bytes.reserve(bytes);
    }
    // The bytes of all lines one after another, without line ends (byteCount() of them), and where
    // line i ends among them (the next line begins there): for readers that walk many lines in turn.
    const char* bytes() const { return m_bytes.data(); }
    size_t byteCount() const { return m_bytes.size(); }
    size_t lineEnd(size_t i) const {
        assert(i < m_ends.size());
        return m_ends[i];
    }

    // Replaces the lines with those the bytes hold, cut at CR LF, a lone LF or a lone CR. A last
    // line without a line end counts; a line end at the very end opens no further line. The bytes
    // become the store's buffer, the line ends taken out in place: one pass, no copy.
    void assignText(std::string bytes);

    bool operator==(const ScribbleLines& other) const {
        return m_ends == other.m_ends && m_bytes == other.m_bytes;
    }

private:
    std::string m_bytes;
    std::vector<size_t> m_ends;  // where each line's bytes end in m_bytes
};

}  // namespace tv
