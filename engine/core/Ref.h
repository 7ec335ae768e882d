#pragma once
// Intrusive reference counting with an autorelease pool, the ownership model of the engine:
// create functions return an object that the pool releases at the end of the frame unless
// someone (a parent node, a list) has retained it meanwhile.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++referenceCount_; }
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

  protected:
    Ref() = default;

  private:
    unsigned referenceCount_ = 1;
};

// Holds the objects handed to autorelease() until the next drain.
class AutoreleasePool {
  public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every object added so far (objects released here may add more; they wait for the
    // next drain).
    void drain();
    bool contains(const Ref* object) const;

  private:
    std::vector<Ref*> objects_;
};

// Makes a new T, autoreleased: the usual body of a create function. Returns nullptr (and frees
// the object) when T's init(args...) returns false.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A smart pointer that retains what it holds.
template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }

  private:
    T* ptr_ = nullptr;
};

// A list that holds a reference to each element, as the game's entity lists do.
template <class T> class RefVector {
  public:
    void pushBack(T* object) { items_.emplace_back(object); }
    void eraseObject(T* object) {
        std::erase_if(items_, [object](const RefPtr<T>& p) { return p.get() == object; });
    }
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(size_t i) const { return items_.at(i).get(); }
    bool contains(const T* object) const {
        for (auto& p : items_)
            if (p.get() == object) return true;
        return false;
    }

    struct iterator {
        typename std::vector<RefPtr<T>>::const_iterator it;
        T* operator*() const { return it->get(); }
        iterator& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it != o.it; }
    };
    iterator begin() const { return {items_.begin()}; }
    iterator end() const { return {items_.end()}; }

  private:
    std::vector<RefPtr<T>> items_;
};

} // namespace engine
