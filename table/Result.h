#pragma once

#include <optional>
#include <utility>

#include "TableError.h"

namespace tabulon {

// What a step of reading a table gives: its value, or the error that stopped it.
template <typename T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(TableError error) : m_error(error) {}

    explicit operator bool() const { return m_value.has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    // Only of a result without a value.
    TableError Error() const { return m_error; }

private:
    std::optional<T> m_value;
    TableError m_error = TableError::NotOpened;
};

}  // namespace tabulon
