// TFFBaseComponent: the common base of the components (an owner and a name).
#pragma once

#include <string>

namespace vantrel {

class TFFBaseComponent {
public:
    explicit TFFBaseComponent(TFFBaseComponent* owner = nullptr) : m_owner(owner) {}
    virtual ~TFFBaseComponent() = default;
    TFFBaseComponent(const TFFBaseComponent&) = delete;
    TFFBaseComponent& operator=(const TFFBaseComponent&) = delete;

    TFFBaseComponent* Owner() const { return m_owner; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    TFFBaseComponent* m_owner;
    std::string m_name;
};

}  // namespace vantrel
