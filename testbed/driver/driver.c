// Stands in for the virtual microphone's driver. Each write is checked, and appended to C:\vmic.raw
// as its arrival time and its samples. A malformed write is recorded with the time 0.
#include <ntddk.h>

// Buffered transfer means that the kernel hands over a copy of the caller's data. The access bits
// make the system reject callers whose handle was not opened for writing.
#define WRITE_BLOCK CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_WRITE_ACCESS)
#define BLOCK_BYTES 960

// By name: MinGW cannot import it from the kernel, and a driver that imports ntdll is no driver.
static NTSTATUS(NTAPI* query_time)(LONGLONG*);

static UNICODE_STRING device_name = RTL_CONSTANT_STRING(L"\\Device\\OrvellaVMic");
// Makes the device reachable from user mode, which cannot open names under \Device directly.
static UNICODE_STRING link_name = RTL_CONSTANT_STRING(L"\\DosDevices\\OrvellaVMic");
static UNICODE_STRING recording_name = RTL_CONSTANT_STRING(L"\\??\\C:\\vmic.raw");
// The device below this one in the stack, where plug and play requests go on to.
static DEVICE_OBJECT* bus_device;
// Opened once in DriverEntry and used by each write.
static HANDLE recording;

// Ends a request with no bytes returned. The status comes back from the parameter, because the IRP
// must not be touched after its completion.
static NTSTATUS complete(IRP* irp, NTSTATUS status) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = 0;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static NTSTATUS NTAPI on_open_or_close(DEVICE_OBJECT* device, IRP* irp) {
  (void)device;
  return complete(irp, STATUS_SUCCESS);
}

// Appends one record for each control request, valid or not. A record is always 8 + 960 = 968
// bytes, so a reader can step through the file by a fixed size. The caller's status depends on the
// request's validity alone, not on the file.
static NTSTATUS NTAPI on_control(DEVICE_OBJECT* device, IRP* irp) {
  (void)device;
  const IO_STACK_LOCATION* call = IoGetCurrentIrpStackLocation(irp);
  const BOOLEAN valid = call->Parameters.DeviceIoControl.IoControlCode == WRITE_BLOCK &&
                        call->Parameters.DeviceIoControl.InputBufferLength == BLOCK_BYTES &&
                        call->Parameters.DeviceIoControl.OutputBufferLength == 0;
  struct {
    LONGLONG time;
    char samples[BLOCK_BYTES];
  } record = {0};
  if (valid) {
    query_time(&record.time);
    // Copied only after the length has been found to be exactly BLOCK_BYTES, so the read stays
    // within the system buffer.
    RtlCopyMemory(record.samples, irp->AssociatedIrp.SystemBuffer, BLOCK_BYTES);
  }
  IO_STATUS_BLOCK io;
  ZwWriteFile(recording, NULL, NULL, NULL, &io, &record, sizeof record, NULL, NULL);
  return complete(irp, valid ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER);
}

static NTSTATUS NTAPI on_plug_and_play(DEVICE_OBJECT* device, IRP* irp) {
  (void)device;
  // Lets the lower driver see this request's parameters unchanged. That driver also completes it,
  // so complete is not called here.
  IoSkipCurrentIrpStackLocation(irp);
  return IoCallDriver(bus_device, irp);
}

static NTSTATUS NTAPI add_device(DRIVER_OBJECT* driver, DEVICE_OBJECT* physical) {
  DEVICE_OBJECT* device;
  const NTSTATUS status =
      IoCreateDevice(driver, 0, &device_name, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  bus_device = IoAttachDeviceToDeviceStack(device, physical);
  // The system clears this flag only for devices created in DriverEntry. While it is set, the
  // device cannot be opened.
  device->Flags &= ~DO_DEVICE_INITIALIZING;
  return IoCreateSymbolicLink(&link_name, &device_name);
}

// Sets up the clock and the recording before any request can arrive. The result of opening the
// file is the driver's own, so it does not load without its recording.
NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registry_path) {
  (void)registry_path;
  driver->DriverExtension->AddDevice = add_device;
  driver->MajorFunction[IRP_MJ_CREATE] = on_open_or_close;
  driver->MajorFunction[IRP_MJ_CLOSE] = on_open_or_close;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = on_control;
  driver->MajorFunction[IRP_MJ_PNP] = on_plug_and_play;

  UNICODE_STRING clock_name = RTL_CONSTANT_STRING(L"KeQuerySystemTime");
  query_time = MmGetSystemRoutineAddress(&clock_name);

  OBJECT_ATTRIBUTES file;
  InitializeObjectAttributes(&file, &recording_name, OBJ_CASE_INSENSITIVE, NULL, NULL);
  IO_STATUS_BLOCK io;
  // Append access without general write access sends every write to the end of the file, and
  // FILE_OPEN_IF keeps what earlier loads recorded. Others may read meanwhile. Synchronous mode
  // lets on_control pass a record on its stack, as the write is over when the call returns.
  return ZwCreateFile(&recording, FILE_APPEND_DATA | SYNCHRONIZE, &file, &io, NULL,
                      FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ, FILE_OPEN_IF,
                      FILE_SYNCHRONOUS_IO_NONALERT, NULL, 0);
}
