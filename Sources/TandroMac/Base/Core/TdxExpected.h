#pragma once
// A value or an error, for coroutine results. GCC 12's std::expected cannot be the result of
// a QCoro::Task (its operator== recurses when QCoro compares the coroutine handle), so
// tasks return this thin wrapper; plain functions may use std::expected directly.

#include <expected>
#include <utility>

template<typename T, typename E>
class TdxExpected
{
public:
    TdxExpected() = default;
    TdxExpected(const T &value)
        : m_value(value)
    {
    }
    TdxExpected(T &&value)
        : m_value(std::move(value))
    {
    }
    template<typename G>
    TdxExpected(std::unexpected<G> error)
        : m_value(std::move(error))
    {
    }

    bool has_value() const { return m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }

    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    T &value() { return m_value.value(); }
    const T &value() const { return m_value.value(); }
    E &error() { return m_value.error(); }
    const E &error() const { return m_value.error(); }

    const std::expected<T, E> &expected() const { return m_value; }

private:
    std::expected<T, E> m_value;
};
