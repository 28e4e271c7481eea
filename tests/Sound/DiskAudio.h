// The SDL disk audio driver for one test: the output goes to a file of the test's own, as fast as it is mixed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Sets the disk driver for one test, writing the output to a file of its own.
class CDiskAudio
{
public:
    explicit CDiskAudio(const char* name)
    {
        m_path = std::string(std::getenv("TK_BUILD_DIR")) + "/" + name;
        m_savedDriver = std::getenv("SDL_AUDIODRIVER");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~CDiskAudio()
    {
        setenv("SDL_AUDIODRIVER", m_savedDriver.c_str(), 1);
        std::remove(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    std::vector<float> Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

private:
    std::string m_path;
    std::string m_savedDriver;
};
