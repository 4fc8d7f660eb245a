// Test helper: an environment variable set for a scope, then put back.
#pragma once

#include <cstdlib>
#include <string>

// Sets an environment variable for the scope.
class TEnvVar {
public:
    TEnvVar(const char* name, const std::string& value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~TEnvVar()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};
