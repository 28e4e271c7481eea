-- N moving 16 x 16 sprites in one SpriteBatch, set again each frame. Arguments: N, the first timed frame and the
-- number of timed frames. Prints "TKLOVE <main-thread CPU ms per frame> <frames per second> <sprites in the batch>"
-- and quits.
local count, first, timed
local xs, ys, dxs, dys = {}, {}, {}, {}
local batch
local frame = 0
local cpuStart, wallStart

-- The main thread's CPU seconds (the scheduler's run time of this thread, in nanoseconds).
local function threadCpu()
    local f = io.open("/proc/thread-self/schedstat", "r")
    local ns = f:read("n")
    f:close()
    return ns * 1e-9
end

function love.load(args)
    count, first, timed = tonumber(args[1]), tonumber(args[2]), tonumber(args[3])
    local side = 16
    local data = love.image.newImageData(side, side)
    for i = 0, side * side - 1 do
        data:setPixel(i % side, math.floor(i / side), (i * 7 % 256) / 255, (255 - i % 256) / 255, (i * 3 % 256) / 255, 1)
    end
    batch = love.graphics.newSpriteBatch(love.graphics.newImage(data), count, "stream")
    math.randomseed(7)
    for i = 1, count do
        xs[i] = math.random(0, 640 - side)
        ys[i] = math.random(0, 480 - side)
        local angle = math.random() * 2 * math.pi
        dxs[i] = 0.5 * math.cos(angle)
        dys[i] = -0.5 * math.sin(angle)
        batch:add(xs[i], ys[i])
    end
end

function love.update()
    for i = 1, count do
        local x, y = xs[i] + dxs[i], ys[i] + dys[i]
        xs[i], ys[i] = x, y
        batch:set(i, x, y)
    end
end

function love.draw()
    love.graphics.draw(batch)
    frame = frame + 1
    if frame == first then
        cpuStart, wallStart = threadCpu(), love.timer.getTime()
    elseif frame == first + timed then
        local cpu, wall = threadCpu() - cpuStart, love.timer.getTime() - wallStart
        print(string.format("TKLOVE %.4f %.1f %d", cpu / timed * 1e3, timed / wall, batch:getCount()))
        io.stdout:flush()
        love.event.quit()
    end
end
