#pragma once

// Holds one non-owning pointer to the wrapped interface; null until setImpl.
// Forwarding classes derive from it (Wrapper<ParameterProvider>, Wrapper<AlertWriter>).
template <typename T>
class Wrapper {
public:
    Wrapper() = default;
    Wrapper(const Wrapper&) = delete;
    Wrapper& operator=(const Wrapper&) = delete;

    void setImpl(T* impl) { impl_ = impl; }
    T* getImpl() const { return impl_; }

protected:
    ~Wrapper() = default;

private:
    T* impl_ = nullptr;
};
